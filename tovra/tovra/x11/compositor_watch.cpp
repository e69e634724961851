#include "tovra/x11/compositor_watch.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

namespace tovra::x11 {

namespace {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

constexpr std::uint8_t event_type_mask = 0x7f;
constexpr std::uint32_t xfixes_major = 1, xfixes_minor = 0;
// The manager selection of the first screen; the program runs on one X screen.
constexpr const char* manager_selection = "_NET_WM_CM_S0";
constexpr const char* blur_property = "_KDE_NET_WM_BLUR_BEHIND_REGION";

xcb_connection_t* qt_connection() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t intern(xcb_connection_t* c, const char* name, bool only_if_exists) {
  Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, only_if_exists, static_cast<uint16_t>(std::char_traits<char>::length(name)), name),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

class Watch final : public QAbstractNativeEventFilter {
 public:
  explicit Watch(xcb_connection_t* c) : c_(c) {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    selection_ = intern(c_, manager_selection, false);
    const auto* fixes = xcb_get_extension_data(c_, &xcb_xfixes_id);
    if (fixes && fixes->present) {
      // XFixes must be told which version the client speaks before it reports anything.
      Reply<xcb_xfixes_query_version_reply_t> version(
          xcb_xfixes_query_version_reply(c_, xcb_xfixes_query_version(c_, xfixes_major, xfixes_minor), nullptr));
      if (version) {
        event_base_ = fixes->first_event;
        // A window of our own to receive the reports on, so that Qt's own selection of
        // the same reports (on its windows) stays as it is.
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, root_, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_xfixes_select_selection_input(c_, window_, selection_,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        xcb_flush(c_);
      }
    }
    state_ = read();
    QCoreApplication::instance()->installNativeEventFilter(this);
  }

  ~Watch() override {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (!event_base_ || type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & event_type_mask) != *event_base_ + XCB_XFIXES_SELECTION_NOTIFY) return false;
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (notify->selection != selection_ || notify->window != window_) return false;
    // Re-read on the next turn, outside Qt's event dispatch: the views repaint then.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
      if (auto* watch = instance(false)) watch->refresh();
    });
    return false;
  }

  void refresh() {
    const Compositing now = read();
    if (now == state_) return;
    state_ = now;
    auto listeners = listeners_;
    for (auto& [id, listener] : listeners) {
      if (listeners_.count(id)) listener();
    }
  }

  Compositing state() const { return state_; }

  std::uint64_t add(std::function<void()> changed) {
    const auto id = next_++;
    listeners_.emplace(id, std::move(changed));
    return id;
  }
  void remove(std::uint64_t id) { listeners_.erase(id); }

  // The watch of this process, made on first use when Qt runs on X11.
  static Watch* instance(bool make) {
    static std::unique_ptr<Watch> watch;
    if (!watch && make) {
      if (auto* c = qt_connection()) watch = std::make_unique<Watch>(c);
    }
    return watch.get();
  }

 private:
  Compositing read() const {
    Compositing out;
    if (selection_ == XCB_ATOM_NONE) return out;
    auto owner_cookie = xcb_get_selection_owner(c_, selection_);
    auto properties_cookie = xcb_list_properties(c_, root_);
    Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(c_, owner_cookie, nullptr));
    Reply<xcb_list_properties_reply_t> properties(xcb_list_properties_reply(c_, properties_cookie, nullptr));
    out.active = owner && owner->owner != XCB_WINDOW_NONE;
    // A compositor that blurs behind windows announces the property on the root.
    const xcb_atom_t blur = intern(c_, blur_property, true);
    if (out.active && properties && blur != XCB_ATOM_NONE) {
      const auto* atoms = xcb_list_properties_atoms(properties.get());
      const int count = xcb_list_properties_atoms_length(properties.get());
      out.blur_offered = std::find(atoms, atoms + count, blur) != atoms + count;
    }
    return out;
  }

  xcb_connection_t* c_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_window_t window_ = XCB_WINDOW_NONE;
  xcb_atom_t selection_ = XCB_ATOM_NONE;
  std::optional<std::uint8_t> event_base_;
  Compositing state_;
  std::uint64_t next_ = 1;
  std::map<std::uint64_t, std::function<void()>> listeners_;
};

}  // namespace

Compositing compositing_now() {
  auto* watch = Watch::instance(true);
  return watch ? watch->state() : Compositing{};
}

std::uint64_t watch_compositing(std::function<void()> changed) {
  auto* watch = Watch::instance(true);
  return watch ? watch->add(std::move(changed)) : 0;
}

void unwatch_compositing(std::uint64_t id) {
  if (auto* watch = Watch::instance(false)) watch->remove(id);
}

}  // namespace tovra::x11
