#include "tovra_linux/x11/capture/capturer.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/composite.h>
#include <xcb/shm.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "tovra_linux/x11/clients/native.h"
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

namespace {

// The frame of a client that shows now, or absent: a minimised window may still be on
// screen for a moment after its state says so, and what the user minimised is not
// shown; the client and its frame must be viewable, and Composite there to name the
// frame's pixmap.
std::optional<xcb_window_t> shown_frame(Connection& connection, xcb_window_t client) {
  auto* c = connection.get();
  const auto& a = connection.atoms();
  auto wm_state = cardinals(read_property(c, request_property(c, client, a._NET_WM_STATE, 64)).get());
  if (std::find(wm_state.begin(), wm_state.end(), a._NET_WM_STATE_HIDDEN) != wm_state.end()) return std::nullopt;
  auto client_attributes = own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, client), nullptr));
  if (!client_attributes || client_attributes->map_state != XCB_MAP_STATE_VIEWABLE) return std::nullopt;
  auto frame = frame_of(c, connection.root(), client);
  if (!frame) return std::nullopt;
  auto attributes = own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, *frame), nullptr));
  if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return std::nullopt;
  if (!connection.extensions().composite) return std::nullopt;
  return frame;
}

// A frame's pixmap as a capture reads it: 32 bits a pixel, 4 bytes a pixel in a row.
struct Source {
  xcb_pixmap_t pixmap;
  std::uint32_t width;
  std::uint32_t height;
  bool opaque;  // a depth without alpha: the fourth byte is set to 0xFF
  std::size_t stride() const { return std::size_t(width) * 4; }
};

// The pixels read through a shared-memory segment of the cache, at the picture's size.
// Absent when the server cannot use the segment (a server on another machine), which
// is kept in the cache: later captures read through the connection at once.
std::optional<Picture> read_shared(xcb_connection_t* c, CaptureCache::State& state, const Source& source,
                                   Picture picture) {
  const std::size_t size = source.stride() * source.height;
  auto segment = state.pool->take(size);
  if (!segment) {
    segment = std::make_unique<SharedSegment>(c, size);
    if (!segment->ok()) {
      state.shm_failed = true;
      return std::nullopt;
    }
  }
  auto reply = own(xcb_shm_get_image_reply(
      c,
      xcb_shm_get_image(c, source.pixmap, 0, 0, static_cast<std::uint16_t>(source.width),
                        static_cast<std::uint16_t>(source.height), kAllPlanes, XCB_IMAGE_FORMAT_Z_PIXMAP,
                        segment->segment(), 0),
      nullptr));
  if (!reply) {
    state.shm_failed = true;
    return std::nullopt;
  }
  if (source.opaque) {
    auto* p = segment->data();
    for (std::size_t i = 3; i < size; i += 4) p[i] = 0xFF;
  }
  if (picture.width == source.width && picture.height == source.height) {
    picture.buffer = std::make_shared<SegmentPixels>(std::move(segment), state.pool, source.stride());
    return picture;
  }
  auto scaled = scale_bgra({segment->data(), size}, source.width, source.height, picture.width, picture.height);
  state.pool->give_back(std::move(segment));
  picture.buffer = std::make_shared<OwnedPixels>(std::move(scaled), std::size_t(picture.width) * 4);
  return picture;
}

// The pixels read through GetImage on the connection, at the picture's size.
Taken read_through_connection(xcb_connection_t* c, const Source& source, Picture picture) {
  std::vector<std::uint8_t> pixels;
  {
    auto image = own(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, source.pixmap, 0, 0, static_cast<std::uint16_t>(source.width),
                      static_cast<std::uint16_t>(source.height), kAllPlanes),
        nullptr));
    if (!image) return std::nullopt;
    const auto length = static_cast<std::size_t>(xcb_get_image_data_length(image.get()));
    pixels = bgra_from_zpixmap({xcb_get_image_data(image.get()), length}, source.width, source.height,
                               source.stride(), source.opaque);
  }
  if (pixels.empty()) return std::nullopt;
  if (picture.width != source.width || picture.height != source.height) {
    pixels = scale_bgra(pixels, source.width, source.height, picture.width, picture.height);
  }
  picture.buffer = std::make_shared<OwnedPixels>(std::move(pixels), std::size_t(picture.width) * 4);
  return picture;
}

}  // namespace

Taken Capturer::take(Connection& connection, CaptureCache& cache, xcb_window_t client, std::uint32_t width,
                     std::uint32_t height) {
  auto& state = cache.state();
  auto* c = connection.get();
  const auto frame = shown_frame(connection, client);
  if (!frame) return std::nullopt;
  PixmapHolder pixmap(c, xcb_generate_id(c));
  if (own(xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, *frame, pixmap.id())))) return std::nullopt;
  auto geometry = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, pixmap.id()), nullptr));
  if (!geometry || geometry->width == 0 || geometry->height == 0) return std::nullopt;
  if (bits_per_pixel(c, geometry->depth) != 32) return std::nullopt;
  const Source source{pixmap.id(), geometry->width, geometry->height, geometry->depth != 32};

  Picture picture;
  picture.width = width ? width : source.width;
  picture.height = height ? height : source.height;
  if (connection.extensions().shm && !state.shm_failed) {
    if (auto shared = read_shared(c, state, source, picture)) return shared;
  }
  return read_through_connection(c, source, picture);
}

}  // namespace tovra_linux::x11
