// Accessibility elements: batched reads, typed reads and the messaging timeout.
#include <gtest/gtest.h>

#include "support/mac_sim.h"
#include "tovra_macos/ax/element.h"
#include "tovra_macos/private/private.h"
#include "tovra_macos/system/system.h"

namespace tovra_macos {
namespace {

using tovra_core::runtime::milliseconds;

// Exercises `ax::Element` reads over simulated accessibility windows. `values()` fetches several
// attributes in one call and returns one optional per requested name, in request order. Typed
// readers such as `string_of`, `size_of`, `point_of` and `bool_of` convert those entries and
// refuse other types. The timed test calls `ax::bound_waits` before reading, and a slow
// application then makes each request wait out the timeout.
class AxTest : public tovra_test::MacSim {};

TEST_F(AxTest, ValuesAreAbsentExactlyWhereTheElementDidNotAnswer) {
  auto pid = launch("Mail");
  tovra_macos::sim::WindowSpec desc;
  desc.pid = pid;
  desc.title = "Inbox";
  desc.subrole = std::nullopt;  // the subrole read fails
  auto id = sim.add_window(desc);
  ax::Element window(system::Value::element(sim.window_element(id)));

  // The result keeps the request's length and order, with empty entries for the failed subrole and
  // the unknown attribute.
  auto v = window.values({"AXRole", "AXSubrole", "AXTitle", "AXNoSuchThing", "AXSize"});
  ASSERT_EQ(v.size(), 5u);
  EXPECT_EQ(ax::string_of(v[0]), "AXWindow");
  EXPECT_FALSE(v[1].has_value());
  EXPECT_EQ(ax::string_of(v[2]), "Inbox");
  EXPECT_FALSE(v[3].has_value());
  EXPECT_EQ(ax::size_of(v[4]), (ax::Size{800, 600}));
  // Typed readers refuse values of another type.
  EXPECT_FALSE(ax::point_of(v[4]).has_value());
  EXPECT_FALSE(ax::bool_of(v[2]).has_value());
}

TEST_F(AxTest, AnApplicationThatDoesNotAnswerCostsTheTimeoutPerRequestAndGivesAbsentEntries) {
  auto pid = launch("Stuck");
  auto id = open(pid, "Frozen");
  sim.set_slow(pid, true);
  ax::bound_waits();
  ax::Element window(system::Value::element(sim.window_element(id)));

  auto before = loop.now();
  auto v = window.values({"AXRole", "AXTitle", "AXSize"});
  // One batched request for three attributes costs a single 200 ms wait, not one per attribute.
  EXPECT_EQ(loop.now() - before, milliseconds(200));
  ASSERT_EQ(v.size(), 3u);
  for (const auto& entry : v) EXPECT_FALSE(entry.has_value());
  EXPECT_FALSE(window.string("AXTitle").has_value());
  // The single-attribute read is a second request and adds another 200 ms, for 400 ms in all.
  EXPECT_EQ(loop.now() - before, milliseconds(400));
}

TEST_F(AxTest, ApplicationElementsGetTheShortTimeoutOfTheirOwn) {
  auto pid = launch("Mail");
  auto app_element = ax::Element::application(pid);
  // Creating the application element sets a timeout of 0.2 seconds on that element.
  EXPECT_FLOAT_EQ(sim.messaging_timeout({pid, system::application_uid}), 0.2f);
  // Two application elements made for the same pid compare equal.
  EXPECT_EQ(app_element, ax::Element::application(pid));
}

TEST_F(AxTest, ElementsListsOnlyTheElementEntries) {
  auto pid = launch("Mail");
  auto a = open(pid, "A");
  auto b = open(pid, "B");
  auto windows = ax::Element::application(pid).elements("AXWindows");
  ASSERT_EQ(windows.size(), 2u);
  // B was opened last and so comes first.
  EXPECT_EQ(private_::window_id(windows[0]), b);  // front to back
  EXPECT_EQ(private_::window_id(windows[1]), a);
  // An attribute whose value holds no elements gives an empty vector.
  EXPECT_TRUE(ax::Element::application(pid).elements("AXTitle").empty());
}

}  // namespace
}  // namespace tovra_macos
