#pragma once
// The system seam: one thin function per macOS call that the desktop-access layer
// makes. The layer above is written exactly as it would call ApplicationServices,
// CoreGraphics, the window server, AppKit, ScreenCaptureKit, ServiceManagement and
// Foundation; only the definitions of these functions differ between builds. On this
// build they are answered by the simulated system of tovra-macos/sim (see
// sim/mac_system.h); with no simulated system installed every call fails the way the
// real one fails when the service is missing (error codes, null values, empty lists).
//
// Objects the system owns (observers, notification and monitor tokens, running
// applications, capture targets, events) cross as shared pointers: copying retains,
// dropping the last copy releases.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tovra_core/platform/capture.h"
#include "tovra_core/platform/geometry.h"
#include "tovra_core/runtime/clock.h"
#include "tovra_macos/system/value.h"

namespace tovra_macos::system {

using Rect = tovra_core::platform::Frame;
using Point = tovra_core::platform::Point;

// --- Error codes ----------------------------------------------------------------------
using AXError = std::int32_t;
inline constexpr AXError ax_success = 0;
inline constexpr AXError ax_error_failure = -25200;
inline constexpr AXError ax_error_illegal_argument = -25201;
inline constexpr AXError ax_error_invalid_ui_element = -25202;
inline constexpr AXError ax_error_cannot_complete = -25204;
inline constexpr AXError ax_error_attribute_unsupported = -25205;
inline constexpr AXError ax_error_action_unsupported = -25206;
inline constexpr AXError ax_error_notification_already_registered = -25209;
inline constexpr AXError ax_error_api_disabled = -25211;
inline constexpr AXError ax_error_no_value = -25212;

using CGError = std::int32_t;
inline constexpr CGError cg_success = 0;
inline constexpr CGError cg_failure = 1000;
inline constexpr CGError cg_illegal_argument = 1001;

// --- Accessibility (ApplicationServices) ------------------------------------------------
Value ax_create_application(std::int32_t pid);
Value ax_create_system_wide();
AXError ax_set_messaging_timeout(const Value& element, float seconds);
AXError ax_copy_attribute_value(const Value& element, const std::string& attribute, Value& out);
// Fills `out` with an array of one entry per name; an entry that could not be read is
// an accessibility error value.
AXError ax_copy_multiple_attribute_values(const Value& element, const std::vector<std::string>& attributes,
                                          std::uint32_t options, Value& out);
AXError ax_set_attribute_value(const Value& element, const std::string& attribute, const Value& value);
AXError ax_perform_action(const Value& element, const std::string& action);
// _AXUIElementGetWindow.
AXError ax_get_window(const Value& element, std::uint32_t& window);
// _AXUIElementCreateWithRemoteToken: the element a 20-byte token names, or null.
Value ax_create_with_remote_token(const Value& token);
bool ax_is_process_trusted();
bool ax_is_process_trusted_with_options(const Value& options);
inline constexpr const char* ax_trusted_check_option_prompt = "AXTrustedCheckOptionPrompt";

// Accessibility observers.
struct AxObserverBody;
using AxObserver = std::shared_ptr<AxObserverBody>;
using AxObserverCallback = void (*)(const AxObserver& observer, const Value& element, const std::string& notification,
                                    void* refcon);
AXError ax_observer_create(std::int32_t pid, AxObserverCallback callback, AxObserver& out);
AXError ax_observer_add_notification(const AxObserver& observer, const Value& element, const std::string& notification,
                                     void* refcon);
// The observer's run-loop source added to, or removed from, the main run loop in the
// common modes. Notifications are delivered only while the source is added.
void run_loop_add_observer_source(const AxObserver& observer);
void run_loop_remove_observer_source(const AxObserver& observer);

// --- Window server (CoreGraphics and its private interface) -----------------------------
std::int32_t cgs_main_connection_id();
Value cgs_copy_managed_display_spaces(std::int32_t connection);
std::uint64_t cgs_managed_display_get_current_space(std::int32_t connection, const Value& display);
Value cgs_copy_spaces_for_windows(std::int32_t connection, std::int32_t mask, const Value& windows);
Value cgs_copy_windows_with_options_and_tags(std::int32_t connection, std::uint32_t owner, const Value& spaces,
                                             std::uint32_t options, std::uint64_t& set_tags,
                                             std::uint64_t& clear_tags);
CGError cgs_get_window_level(std::int32_t connection, std::uint32_t window, std::int32_t& level);
CGError cgs_get_symbolic_hot_key_value(std::uint32_t hot_key, std::uint16_t* key_equivalent, std::uint16_t* key_code,
                                       std::uint32_t* modifiers);
bool cgs_is_symbolic_hot_key_enabled(std::uint32_t hot_key);
CGError cgs_set_symbolic_hot_key_enabled(std::uint32_t hot_key, bool enabled);
// CGWindowListCopyWindowInfo: an array of window dictionaries, front to back; null on
// failure.
Value cg_window_list_copy_window_info(std::uint32_t option, std::uint32_t relative_to);

// Synthetic events.
struct CgEvent {
  enum class Kind : std::uint8_t { Keyboard, Mouse } kind = Kind::Keyboard;
  std::uint32_t type = 0;         // mouse event type (1 down, 2 up, 5 moved, 6 dragged ...)
  std::uint16_t key_code = 0;
  bool key_down = false;
  std::uint64_t flags = 0;
  Point location;                 // mouse events: global top-left points
  std::uint32_t button = 0;       // 0 left
};
using CgEventRef = std::shared_ptr<CgEvent>;
CgEventRef cg_event_create_keyboard_event(std::uint16_t key_code, bool key_down);
CgEventRef cg_event_create_mouse_event(std::uint32_t type, Point location, std::uint32_t button);
void cg_event_set_flags(const CgEventRef& event, std::uint64_t flags);
void cg_event_post(std::uint32_t tap, const CgEventRef& event);

// Processes and bringing one to the front.
struct ProcessSerialNumber {
  std::uint32_t high = 0;
  std::uint32_t low = 0;
  friend bool operator==(const ProcessSerialNumber&, const ProcessSerialNumber&) = default;
};
std::int32_t get_process_for_pid(std::int32_t pid, ProcessSerialNumber& out);
CGError slps_set_front_process_with_options(const ProcessSerialNumber& process, std::uint32_t window,
                                            std::uint32_t mode);
inline constexpr std::size_t event_record_size = 248;
CGError slps_post_event_record_to(const ProcessSerialNumber& process,
                                  std::span<const std::uint8_t, event_record_size> record);

// Displays.
std::uint32_t cg_main_display_id();
CGError cg_get_active_display_list(std::uint32_t max_displays, std::vector<std::uint32_t>& displays);
Rect cg_display_bounds(std::uint32_t display);
using Uuid = std::array<std::uint8_t, 16>;
std::optional<Uuid> cg_display_create_uuid_from_display_id(std::uint32_t display);
std::string cf_uuid_create_string(const Uuid& uuid);

// --- AppKit ---------------------------------------------------------------------------
bool is_main_thread();  // pthread_main_np() == 1
std::int32_t own_pid();

struct NsScreen {
  Rect frame;          // AppKit bottom-left space
  Rect visible_frame;  // AppKit bottom-left space
  double backing_scale_factor = 2.0;
  Value device_description;  // a dictionary; "NSScreenNumber" holds the display id
};
std::vector<NsScreen> ns_screen_screens();
Point ns_event_mouse_location();  // AppKit bottom-left space
std::uint64_t ns_event_modifier_flags();

// Running applications.
struct RunningApplicationBody;
using RunningApplication = std::shared_ptr<const RunningApplicationBody>;
std::vector<RunningApplication> ns_workspace_running_applications();
std::int64_t running_application_activation_policy(const RunningApplication& app);
std::int32_t running_application_process_identifier(const RunningApplication& app);
std::optional<std::string> running_application_bundle_identifier(const RunningApplication& app);
Value running_application_bundle_url(const RunningApplication& app);
std::optional<std::string> running_application_localized_name(const RunningApplication& app);
bool running_application_is_active(const RunningApplication& app);
bool running_application_is_hidden(const RunningApplication& app);
bool running_application_terminate(const RunningApplication& app);
bool running_application_activate_with_options(const RunningApplication& app, std::uint64_t options);
void ns_workspace_open_application_at_url(const Value& url);

// Images: an application icon and the bitmap it is drawn into.
struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // width × height × 4 bytes, rows top to bottom
};
using ImageRef = std::shared_ptr<const Image>;
ImageRef running_application_icon(const RunningApplication& app);
struct BitmapRep {
  std::uint32_t pixels_wide = 0;
  std::uint32_t pixels_high = 0;
  std::vector<std::uint8_t> rgba;
};
using BitmapRepRef = std::shared_ptr<BitmapRep>;
// initWithBitmapDataPlanes: ... 8 bits per sample, 4 samples, alpha, device RGB.
BitmapRepRef ns_bitmap_image_rep_create(std::uint32_t pixels_wide, std::uint32_t pixels_high);
// Draws the image into `into` of the bitmap (a graphics context on the bitmap, saved,
// made current, drawn with the operation and fraction, restored). An empty `from` is
// the whole image.
bool ns_bitmap_draw_image(const BitmapRepRef& bitmap, const ImageRef& image, Rect into, Rect from,
                          std::uint32_t operation, double fraction);
// representationUsingType: 4 (PNG).
std::optional<Bytes> ns_bitmap_representation_png(const BitmapRepRef& bitmap);

// Notification centres.
enum class Centre : std::uint8_t { Workspace, Default, Distributed };
struct NotificationTokenBody;
using NotificationToken = std::shared_ptr<NotificationTokenBody>;
// addObserverForName:object:nil queue:nil usingBlock:.
NotificationToken notification_center_add_observer(Centre centre, const std::string& name,
                                                   std::function<void()> block);
void notification_center_remove_observer(Centre centre, const NotificationToken& token);

// Event monitors.
struct NsEvent {
  std::uint64_t type = 0;
  std::uint64_t modifier_flags = 0;
  friend bool operator==(const NsEvent&, const NsEvent&) = default;
};
struct MonitorBody;
using Monitor = std::shared_ptr<MonitorBody>;
Monitor ns_event_add_global_monitor(std::uint64_t mask, std::function<void(const NsEvent&)> handler);
// The local handler returns the event to pass on, or nothing to swallow it.
Monitor ns_event_add_local_monitor(std::uint64_t mask, std::function<std::optional<NsEvent>(const NsEvent&)> handler);
void ns_event_remove_monitor(const Monitor& monitor);

// Colours and accessibility display options.
struct NsColor {
  bool in_srgb = true;  // false: a pattern or catalogue colour that has no sRGB form
  double red = 0, green = 0, blue = 0;
};
NsColor ns_color_control_accent_color();
std::optional<NsColor> ns_color_using_srgb(const NsColor& color);
bool ns_workspace_reduce_motion();

// The program's own windows. A native view handle is what the toolkit gives for a
// window's content view; only AppKit views lead to an NSWindow.
struct NativeView {
  enum class Kind : std::uint8_t { None, AppKit, Other } kind = Kind::None;
  std::uint64_t view = 0;
  friend bool operator==(const NativeView&, const NativeView&) = default;
};
using ViewId = std::uint64_t;
using NsWindowId = std::uint64_t;
std::optional<NsWindowId> ns_view_window(ViewId view);
void ns_window_set_alpha_value(NsWindowId window, double alpha);
void ns_window_order_front_regardless(NsWindowId window);
void ns_window_order_out(NsWindowId window);
void ns_window_set_ignores_mouse_events(NsWindowId window, bool ignores);
void ns_window_set_level(NsWindowId window, std::int64_t level);
// Runs `changes` inside an NSAnimationContext group of the given duration.
void ns_animation_context_run_group(tovra_core::runtime::Duration duration, const std::function<void()>& changes);
// [[window animator] setAlphaValue:]: animated when inside a group.
void ns_window_animator_set_alpha_value(NsWindowId window, double alpha);
std::optional<ViewId> ns_window_content_view(NsWindowId window);
std::optional<ViewId> ns_view_superview(ViewId view);
Rect ns_view_frame(ViewId view);
bool objc_class_exists(const std::string& name);
// [[Class alloc] initWithFrame:]; absent when the class does not exist.
std::optional<ViewId> ns_view_create(const std::string& class_name, Rect frame);
// A one-number setter message to a view, or to its layer when `selector` starts with
// "layer.": objc_msgSend(view, selector, argument).
void ns_view_send(ViewId view, const std::string& selector, double argument);
void ns_view_add_subview_positioned(ViewId superview, ViewId view, std::int64_t ordering, ViewId relative_to);

// --- ScreenCaptureKit -------------------------------------------------------------------
struct ScWindowBody;
using ScWindow = std::shared_ptr<const ScWindowBody>;
std::uint32_t sc_window_id(const ScWindow& window);
// The completion runs on the capture service's own queue: the windows, or absent when
// the content is nil.
void sc_shareable_content_get(std::function<void(std::optional<std::vector<ScWindow>> windows)> completion);
struct ScContentFilter {
  ScWindow window;
};
struct ScStreamConfiguration {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t pixel_format = 0;
  bool scales_to_fit = false;
  bool preserves_aspect_ratio = false;
  bool shows_cursor = true;
  bool ignore_shadows_single_window = false;
  bool ignore_global_clip_single_window = false;
  std::int64_t capture_resolution = 0;
  friend bool operator==(const ScStreamConfiguration&, const ScStreamConfiguration&) = default;
};
// A CVPixelBuffer: 32-bit BGRA pixels with their size.
struct CvPixelBuffer : tovra_core::platform::PixelBuffer {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> bytes;
  const std::uint8_t* data() const override { return bytes.data(); }
  std::size_t stride() const override { return std::size_t{width} * 4; }
};
using CvPixelBufferRef = std::shared_ptr<const CvPixelBuffer>;
struct CmSampleBuffer {
  CvPixelBufferRef image_buffer;
};
using CmSampleBufferRef = std::shared_ptr<const CmSampleBuffer>;
void sc_screenshot_capture_sample_buffer(const ScContentFilter& filter, const ScStreamConfiguration& configuration,
                                         std::function<void(CmSampleBufferRef sample)> completion);
CvPixelBufferRef cm_sample_buffer_get_image_buffer(const CmSampleBufferRef& sample);
std::uint32_t cv_pixel_buffer_get_width(const CvPixelBufferRef& buffer);
std::uint32_t cv_pixel_buffer_get_height(const CvPixelBufferRef& buffer);

// --- Foundation, ServiceManagement, screen-capture access, processes --------------------
std::optional<std::string> user_defaults_string_for_key(const std::string& key);
void user_defaults_set_object(const std::string& key, const std::string& value);
// SMAppService mainAppService: status (0 not registered, 1 enabled, 2 requires
// approval, 3 not found), register and unregister with the error's description.
std::int64_t sm_app_service_status();
bool sm_app_service_register(std::string& error_description);
bool sm_app_service_unregister(std::string& error_description);
bool cg_preflight_screen_capture_access();
bool cg_request_screen_capture_access();
// Starts a program (looked up on the search path unless the name holds a "/") with the
// arguments, without waiting; false when it could not be started.
bool process_spawn(const std::string& program, const std::vector<std::string>& arguments);

// A monotonic clock (mach_absolute_time) for time-boxed work.
tovra_core::runtime::Instant monotonic_now();

// An HTTPS GET through the system's URL loading: the body, or the failure description.
struct HttpAnswer {
  std::optional<std::string> body;
  std::string failure;
};
HttpAnswer url_session_get(const std::string& url, const std::string& user_agent,
                           tovra_core::runtime::Duration timeout, std::size_t max_body);

}  // namespace tovra_macos::system
