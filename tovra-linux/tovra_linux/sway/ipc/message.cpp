/*
 * Frames sway IPC messages. encode_message writes the magic, the payload's length and type in
 * native byte order, then the payload. MessageReader appends fed bytes to buffer_, and next cuts
 * whole messages from start_, clearing the buffer once everything in it has been consumed.
 */
#include "tovra_linux/sway/ipc/message.h"

#include <cstring>

namespace tovra_linux::sway {
namespace {

constexpr std::string_view kMagic = "i3-ipc";
// The header is 6 + 4 + 4 = 14 bytes.
constexpr std::size_t kHeader = kMagic.size() + 2 * sizeof(std::uint32_t);
// A payload larger than this is taken for a broken stream (a tree of thousands of
// windows stays far below it).
constexpr std::uint32_t kLargestPayload = 64u << 20;

}  // namespace

std::string encode_message(MessageType type, std::string_view payload) {
  std::string out(kMagic);
  const auto length = static_cast<std::uint32_t>(payload.size());
  const auto kind = static_cast<std::uint32_t>(type);
  out.append(reinterpret_cast<const char*>(&length), sizeof length);
  out.append(reinterpret_cast<const char*>(&kind), sizeof kind);
  out.append(payload);
  return out;
}

void MessageReader::feed(std::span<const char> bytes) {
  if (broken_) return;
  // The buffer is cleared only when fully consumed; a partial message stays, and new bytes append
  // to it.
  if (start_ > 0 && start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  buffer_.append(bytes.data(), bytes.size());
}

std::optional<Message> MessageReader::next() {
  if (broken_ || buffer_.size() - start_ < kHeader) return std::nullopt;
  const char* head = buffer_.data() + start_;
  if (std::string_view(head, kMagic.size()) != kMagic) {
    broken_ = true;
    return std::nullopt;
  }
  std::uint32_t length = 0;
  std::uint32_t type = 0;
  std::memcpy(&length, head + kMagic.size(), sizeof length);
  std::memcpy(&type, head + kMagic.size() + sizeof length, sizeof type);
  // Like a wrong magic, an oversized length marks the stream broken for good.
  if (length > kLargestPayload) {
    broken_ = true;
    return std::nullopt;
  }
  // A header announcing 100 payload bytes with 60 buffered gives absent until the rest arrives,
  // and start_ stays on that header.
  if (buffer_.size() - start_ < kHeader + length) return std::nullopt;
  Message message{type, std::string(head + kHeader, length)};
  start_ += kHeader + length;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return message;
}

}  // namespace tovra_linux::sway
