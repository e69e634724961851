/*
 * Tells this process's windows from others' by window id ranges. The constructor sets this
 * connection's own range and calls refresh. refresh resets to that one range; when X-Resource is
 * present, it lists every client of the server and asks each one's local pid in a single batched
 * request, keeping the range of each client whose pid matches ours. owns falls back to a window's
 * claimed pid only while no client could be matched to our pid through the server.
 */
#include "tovra_linux/x11/clients/own_windows.h"

#include <xcb/res.h>

#include <algorithm>

namespace tovra_linux::x11 {

namespace {

// The setup reply gives this connection's resource base and mask; every id the connection
// allocates for a window lies in that range.
IdRange range_of(xcb_connection_t* c) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  return {setup->resource_id_base, setup->resource_id_mask};
}

}  // namespace

OwnWindows::OwnWindows(Connection& connection, std::int32_t pid) : connection_(connection), pid_(pid) { refresh(); }

bool OwnWindows::contains(xcb_window_t window) const {
  return std::any_of(ranges_.begin(), ranges_.end(), [window](const IdRange& r) { return r.contains(window); });
}

bool OwnWindows::owns(xcb_window_t window, std::optional<std::int32_t> claimed_pid) const {
  return contains(window) || (!exact_ && claimed_pid == pid_);
}

void OwnWindows::refresh() {
  auto* c = connection_.get();
  // Reset before asking, so that a missing extension or failed query leaves just our own range
  // with exact_ false, not ranges left from an earlier refresh.
  ranges_ = {range_of(c)};
  exact_ = false;
  if (!connection_.extensions().res) return;
  // Every client of the server, then the process of each, in one request.
  auto clients = own(xcb_res_query_clients_reply(c, xcb_res_query_clients(c), nullptr));
  if (!clients) return;
  std::vector<xcb_res_client_id_spec_t> queries;
  std::vector<IdRange> all;
  for (auto it = xcb_res_query_clients_clients_iterator(clients.get()); it.rem; xcb_res_client_next(&it)) {
    xcb_res_client_id_spec_t query{};
    query.client = it.data->resource_base;
    query.mask = XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID;
    queries.push_back(query);
    all.push_back({it.data->resource_base, it.data->resource_mask});
  }
  // All clients are asked about in one request rather than one each, so the whole lookup costs a
  // single round trip.
  auto ids = own(xcb_res_query_client_ids_reply(
      c, xcb_res_query_client_ids(c, static_cast<std::uint32_t>(queries.size()), queries.data()), nullptr));
  if (!ids) return;
  for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem; xcb_res_client_id_value_next(&it)) {
    // A value without a local pid is skipped, as for a client on a remote connection.
    if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)) continue;
    if (xcb_res_client_id_value_value_length(it.data) < 1) continue;
    if (static_cast<std::int32_t>(*xcb_res_client_id_value_value(it.data)) != pid_) continue;
    // The answer names the client by the base it was asked with.
    const auto found = std::find_if(all.begin(), all.end(),
                                    [&](const IdRange& r) { return r.base == it.data->spec.client; });
    if (found == all.end()) continue;
    // Our own connection among them shows that the server knows our process.
    exact_ = true;
    // Our own connection's range is already first in ranges_, so this check keeps it, or any
    // range, from being listed twice.
    if (std::find(ranges_.begin(), ranges_.end(), *found) == ranges_.end()) ranges_.push_back(*found);
  }
}

}  // namespace tovra_linux::x11
