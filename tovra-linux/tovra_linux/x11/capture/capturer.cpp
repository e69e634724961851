#include "tovra_linux/x11/capture/capturer.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/composite.h>
#include <xcb/shm.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "tovra_linux/x11/backend/native.h"
#include "tovra_linux/x11/capture/pixels.h"
#include "tovra_linux/x11/connection/connection.h"
#include "tovra_linux/x11/connection/reply.h"
#include "tovra_linux/x11/properties/properties.h"

namespace tovra_linux::x11 {
namespace {

using tovra_core::platform::OwnedPixels;
using tovra_core::platform::Picture;
using tovra_core::platform::Taken;

constexpr std::uint32_t kAllPlanes = 0xFFFFFFFF;
constexpr int kShmMode = 0600;

// A System V shared-memory segment attached here and on the server; detached and removed
// when it goes away.
class SharedSegment {
 public:
  SharedSegment(xcb_connection_t* c, std::size_t size) : c_(c), size_(size) {
    id_ = shmget(IPC_PRIVATE, size, IPC_CREAT | kShmMode);
    if (id_ < 0) return;
    void* at = shmat(id_, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) return;
    data_ = static_cast<std::uint8_t*>(at);
    segment_ = xcb_generate_id(c_);
    // Not read-only: the server writes the image into it.
    auto error = own(xcb_request_check(c_, xcb_shm_attach_checked(c_, segment_, static_cast<std::uint32_t>(id_), 0)));
    attached_ = !error;
  }
  ~SharedSegment() {
    if (attached_ && c_) xcb_shm_detach(c_, segment_);
    if (data_) shmdt(data_);
    if (id_ >= 0) shmctl(id_, IPC_RMID, nullptr);
  }
  SharedSegment(const SharedSegment&) = delete;
  SharedSegment& operator=(const SharedSegment&) = delete;

  bool ok() const { return attached_; }
  std::size_t size() const { return size_; }
  xcb_shm_seg_t segment() const { return segment_; }
  std::uint8_t* data() const { return data_; }
  // The connection is gone (the server dropped the attachment with it): only the local
  // mapping is left to release.
  void forget_server() { c_ = nullptr; }

 private:
  xcb_connection_t* c_;
  int id_ = -1;
  std::uint8_t* data_ = nullptr;
  xcb_shm_seg_t segment_ = 0;
  bool attached_ = false;
  std::size_t size_ = 0;
};

// Shared-memory segments kept attached for the next capture. A picture keeps its segment
// while the model holds it (the pixels are never copied) and gives it back when it is
// released, on whatever thread that happens.
class SegmentPool {
 public:
  // A free segment of at least `size` bytes, or null.
  std::unique_ptr<SharedSegment> take(std::size_t size) {
    std::lock_guard lock(mutex_);
    for (auto it = free_.begin(); it != free_.end(); ++it) {
      if ((*it)->size() >= size) {
        auto segment = std::move(*it);
        free_.erase(it);
        return segment;
      }
    }
    return nullptr;
  }
  void give_back(std::unique_ptr<SharedSegment> segment) {
    std::lock_guard lock(mutex_);
    if (!open_) {
      segment->forget_server();
      return;
    }
    if (free_.size() < kKept) free_.push_back(std::move(segment));
  }
  // Called before the connection closes: free segments are detached now, segments still
  // in pictures only unmap when they come back.
  void close() {
    std::lock_guard lock(mutex_);
    open_ = false;
    free_.clear();
  }

 private:
  static constexpr std::size_t kKept = 3;
  std::mutex mutex_;
  bool open_ = true;
  std::vector<std::unique_ptr<SharedSegment>> free_;
};

// Pixels that live in a shared-memory segment of the pool.
class SegmentPixels final : public tovra_core::platform::PixelBuffer {
 public:
  SegmentPixels(std::unique_ptr<SharedSegment> segment, std::shared_ptr<SegmentPool> pool, std::size_t stride)
      : segment_(std::move(segment)), pool_(std::move(pool)), stride_(stride) {}
  ~SegmentPixels() override { pool_->give_back(std::move(segment_)); }
  const std::uint8_t* data() const override { return segment_->data(); }
  std::size_t stride() const override { return stride_; }

 private:
  std::unique_ptr<SharedSegment> segment_;
  std::shared_ptr<SegmentPool> pool_;
  std::size_t stride_;
};

// A pixmap id freed when it goes away.
class PixmapHolder {
 public:
  PixmapHolder(xcb_connection_t* c, xcb_pixmap_t id) : c_(c), id_(id) {}
  ~PixmapHolder() { xcb_free_pixmap(c_, id_); }
  PixmapHolder(const PixmapHolder&) = delete;
  PixmapHolder& operator=(const PixmapHolder&) = delete;
  xcb_pixmap_t id() const { return id_; }

 private:
  xcb_connection_t* c_;
  xcb_pixmap_t id_;
};

// The top-level child of the root that holds `client` (its frame), or absent if gone.
std::optional<xcb_window_t> frame_of(xcb_connection_t* c, xcb_window_t root, xcb_window_t client) {
  xcb_window_t window = client;
  for (int depth = 0; depth < 64; ++depth) {
    auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    if (!tree) return std::nullopt;
    if (tree->parent == root || tree->parent == XCB_WINDOW_NONE) return window;
    window = tree->parent;
  }
  return std::nullopt;
}

std::uint8_t bits_per_pixel(xcb_connection_t* c, std::uint8_t depth) {
  for (auto it = xcb_setup_pixmap_formats_iterator(xcb_get_setup(c)); it.rem; xcb_format_next(&it)) {
    if (it.data->depth == depth) return it.data->bits_per_pixel;
  }
  return 0;
}


// Reads events that piled up on the worker's connection; errors there are expected
// vanishings of the windows it looked at.
void discard_events(Connection& connection) {
  while (auto event = own(xcb_poll_for_event(connection.get()))) {
  }
}

}  // namespace

struct CaptureCache::State {
  ~State() { pool->close(); }
  std::shared_ptr<SegmentPool> pool = std::make_shared<SegmentPool>();
  bool shm_failed = false;                  // shared memory cannot be attached here
};

CaptureCache::CaptureCache() : state_(std::make_unique<State>()) {}
CaptureCache::~CaptureCache() = default;

Capturer::Capturer(std::string display) : display_(std::move(display)) {
  worker_ = std::thread([this] { run(); });
}

Capturer::~Capturer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  worker_.join();
}

void redirect_top_levels(Connection& connection) {
  if (!connection.extensions().composite) return;
  xcb_composite_redirect_subwindows(connection.get(), connection.root(), XCB_COMPOSITE_REDIRECT_AUTOMATIC);
  xcb_flush(connection.get());
}

void Capturer::run() {
  std::unique_ptr<Connection> connection;
  std::unique_ptr<CaptureCache> cache;
  const auto open = [&] {
    cache.reset();  // the segments belong to the old connection
    connection = Connection::open(display_);
    cache = std::make_unique<CaptureCache>();
    // At once, not at the first capture: see redirect_top_levels.
    if (connection) redirect_top_levels(*connection);
  };
  open();
  while (true) {
    std::function<void(Connection*, CaptureCache&)> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    if (connection && connection->lost()) open();
    job(connection && !connection->lost() ? connection.get() : nullptr, *cache);
    if (connection) discard_events(*connection);
  }
}

void Capturer::list(tovra_core::runtime::Sender<tovra_core::platform::Targets> answer) {
  auto shared = std::make_shared<decltype(answer)>(std::move(answer));
  std::lock_guard lock(mutex_);
  jobs_.push_back([shared](Connection* connection, CaptureCache&) {
    tovra_core::platform::Targets targets;
    if (connection) {
      auto* c = connection->get();
      auto list = read_property(c, request_property(c, connection->root(), connection->atoms()._NET_CLIENT_LIST));
      for (auto id : cardinals(list.get())) {
        targets[id] = tovra_core::platform::CaptureTarget(std::make_shared<ClientObject>(id));
      }
    }
    shared->send(std::move(targets));
  });
  wake_.notify_one();
}

void Capturer::capture(xcb_window_t client, std::uint32_t width, std::uint32_t height,
                       tovra_core::runtime::Sender<tovra_core::platform::Taken> answer) {
  auto shared = std::make_shared<decltype(answer)>(std::move(answer));
  std::lock_guard lock(mutex_);
  jobs_.push_back([shared, client, width, height](Connection* connection, CaptureCache& cache) {
    if (!shared->wanted()) return;  // the caller stopped waiting: dropping answers nothing
    Taken taken;
    if (connection) taken = take(*connection, cache, client, width, height);
    shared->send(std::move(taken));
  });
  wake_.notify_one();
}

Taken Capturer::take(Connection& connection, CaptureCache& cache, xcb_window_t client, std::uint32_t width,
                     std::uint32_t height) {
  auto& state = cache.state();
  auto* c = connection.get();
  const auto& a = connection.atoms();
  // A minimised window may still be on screen for a moment after its state says so;
  // what the user minimised is not shown.
  auto wm_state = cardinals(read_property(c, request_property(c, client, a._NET_WM_STATE, 64)).get());
  if (std::find(wm_state.begin(), wm_state.end(), a._NET_WM_STATE_HIDDEN) != wm_state.end()) return std::nullopt;
  auto client_attributes = own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, client), nullptr));
  if (!client_attributes || client_attributes->map_state != XCB_MAP_STATE_VIEWABLE) return std::nullopt;
  auto frame = frame_of(c, connection.root(), client);
  if (!frame) return std::nullopt;
  auto attributes = own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, *frame), nullptr));
  if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return std::nullopt;
  if (!connection.extensions().composite) return std::nullopt;

  PixmapHolder pixmap(c, xcb_generate_id(c));
  if (own(xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, *frame, pixmap.id())))) return std::nullopt;
  auto geometry = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, pixmap.id()), nullptr));
  if (!geometry || geometry->width == 0 || geometry->height == 0) return std::nullopt;
  const std::uint32_t w = geometry->width, h = geometry->height;
  if (bits_per_pixel(c, geometry->depth) != 32) return std::nullopt;
  const bool opaque = geometry->depth != 32;
  const std::size_t stride = std::size_t(w) * 4;

  std::uint32_t out_w = width ? width : w, out_h = height ? height : h;
  Picture picture;
  picture.width = out_w;
  picture.height = out_h;
  if (connection.extensions().shm && !state.shm_failed) {
    auto segment = state.pool->take(stride * h);
    if (!segment) {
      segment = std::make_unique<SharedSegment>(c, stride * h);
      if (!segment->ok()) {
        segment.reset();
        state.shm_failed = true;  // e.g. a server on another machine: GetImage from now on
      }
    }
    if (segment) {
      auto reply = own(xcb_shm_get_image_reply(
          c,
          xcb_shm_get_image(c, pixmap.id(), 0, 0, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h),
                            kAllPlanes, XCB_IMAGE_FORMAT_Z_PIXMAP, segment->segment(), 0),
          nullptr));
      if (!reply) {
        // The server would not write into it: read through the connection from now on.
        state.shm_failed = true;
        segment.reset();
      }
    }
    if (segment) {
      if (opaque) {
        auto* p = segment->data();
        for (std::size_t i = 3; i < stride * h; i += 4) p[i] = 0xFF;
      }
      if (out_w == w && out_h == h) {
        picture.buffer = std::make_shared<SegmentPixels>(std::move(segment), state.pool, stride);
        return picture;
      }
      auto scaled = scale_bgra({segment->data(), stride * h}, w, h, out_w, out_h);
      state.pool->give_back(std::move(segment));
      picture.buffer = std::make_shared<OwnedPixels>(std::move(scaled), std::size_t(out_w) * 4);
      return picture;
    }
  }
  std::vector<std::uint8_t> pixels;
  {
    auto image = own(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap.id(), 0, 0, static_cast<std::uint16_t>(w),
                      static_cast<std::uint16_t>(h), kAllPlanes),
        nullptr));
    if (!image) return std::nullopt;
    const auto length = static_cast<std::size_t>(xcb_get_image_data_length(image.get()));
    pixels = bgra_from_zpixmap({xcb_get_image_data(image.get()), length}, w, h, stride, opaque);
  }
  if (pixels.empty()) return std::nullopt;
  if (out_w != w || out_h != h) pixels = scale_bgra(pixels, w, h, out_w, out_h);
  picture.buffer = std::make_shared<OwnedPixels>(std::move(pixels), std::size_t(out_w) * 4);
  return picture;
}

}  // namespace tovra_linux::x11
