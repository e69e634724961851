#pragma once
// The framing of sway's IPC (the i3 protocol): "i3-ipc", the payload's length and type as
// 32-bit integers in native byte order, then the payload (JSON). Events are replies whose
// type has the high bit set.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tovra_linux::sway {

enum class MessageType : std::uint32_t {
  RunCommand = 0,
  GetWorkspaces = 1,
  Subscribe = 2,
  GetOutputs = 3,
  GetTree = 4,
  GetVersion = 7,
};

// The event kinds, as the type of an event message less its high bit.
enum class EventType : std::uint32_t {
  Workspace = 0,
  Output = 1,
  Window = 3,
  Shutdown = 6,
};

inline constexpr std::uint32_t kEventBit = 0x80000000u;

struct Message {
  std::uint32_t type = 0;  // with kEventBit for an event
  std::string payload;
  bool event() const { return (type & kEventBit) != 0; }
  friend bool operator==(const Message&, const Message&) = default;
};

// One message as it goes on the wire.
std::string encode_message(MessageType type, std::string_view payload);

// Cuts a byte stream into messages. Bytes arrive in any pieces; a message is handed out
// once all of it has arrived. A stream that does not start with the magic string is
// broken for good: `broken()` turns true and nothing more is handed out.
class MessageReader {
 public:
  void feed(std::span<const char> bytes);
  // The next complete message, or absent while it has not fully arrived.
  std::optional<Message> next();
  bool broken() const { return broken_; }

 private:
  std::string buffer_;
  std::size_t start_ = 0;
  bool broken_ = false;
};

}  // namespace tovra_linux::sway
