/*
 * Wraps libsodium's XChaCha20-Poly1305 secretstream in a writer and a reader. Both keep the
 * library state in an aligned 64-byte array, so the header needs no sodium include. The writer's
 * constructor creates the header, and Push then enciphers messages in order; the reader starts
 * from that header and Pulls them in the same order. Fork copies a reader's state, and
 * SkipUnchecked moves a copy past one message using only its authenticator, so separate readers
 * can begin at later messages. Both destructors wipe the state.
 */
#include "crypto/secret_stream.h"

#include <sodium.h>

#include "crypto/strong_key.h"

namespace vorlan {

namespace {

using State = crypto_secretstream_xchacha20poly1305_state;
// The state must fit the 64-byte buffer the header reserves; these asserts also tie the header's
// size constants to the library's.
static_assert(sizeof(State) <= 64);
static_assert(kSecretStreamHeaderSize == crypto_secretstream_xchacha20poly1305_HEADERBYTES);
static_assert(kSecretStreamOverhead == crypto_secretstream_xchacha20poly1305_ABYTES);

// The cast relies on the buffer being alignas(16) and at least as large as the state.
State* AsState(std::array<uint8_t, 64>& bytes) { return reinterpret_cast<State*>(bytes.data()); }

}  // namespace

SecretStreamWriter::SecretStreamWriter(std::span<const uint8_t, 32> key) {
  StrongCryptoReady();
  crypto_secretstream_xchacha20poly1305_init_push(AsState(state_), header_.data(), key.data());
}

SecretStreamWriter::~SecretStreamWriter() { sodium_memzero(state_.data(), state_.size()); }

void SecretStreamWriter::Push(std::span<const uint8_t> plain, std::span<const uint8_t> additional,
                              bool final, std::vector<uint8_t>& out) {
  // For example, 100 plain bytes give 117 bytes of output.
  out.resize(plain.size() + kSecretStreamOverhead);
  crypto_secretstream_xchacha20poly1305_push(
      AsState(state_), out.data(), nullptr, plain.data(), plain.size(), additional.data(),
      additional.size(),
      final ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
            : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
}

SecretStreamReader::SecretStreamReader(std::span<const uint8_t, 32> key,
                                       const SecretStreamHeader& header) {
  StrongCryptoReady();
  // If this fails, started_ stays false and every Pull returns false.
  started_ = crypto_secretstream_xchacha20poly1305_init_pull(AsState(state_), header.data(),
                                                             key.data()) == 0;
}

SecretStreamReader::~SecretStreamReader() { sodium_memzero(state_.data(), state_.size()); }

bool SecretStreamReader::Pull(std::span<const uint8_t> cipher, std::span<const uint8_t> additional,
                              std::vector<uint8_t>& out, bool& final) {
  final = false;
  // This is checked before resizing, because the subtraction would wrap for a short input.
  if (cipher.size() < kSecretStreamOverhead) return false;
  out.resize(cipher.size() - kSecretStreamOverhead);
  return Pull(cipher, additional, std::span<uint8_t>(out), final);
}

bool SecretStreamReader::Pull(std::span<const uint8_t> cipher, std::span<const uint8_t> additional,
                              std::span<uint8_t> out, bool& final) {
  final = false;
  // The span overload needs out sized exactly; the vector overload sizes it before forwarding
  // here.
  if (!started_ || cipher.size() < kSecretStreamOverhead ||
      out.size() != cipher.size() - kSecretStreamOverhead) {
    return false;
  }
  unsigned char tag = 0;
  if (crypto_secretstream_xchacha20poly1305_pull(AsState(state_), out.data(), nullptr, &tag,
                                                 cipher.data(), cipher.size(), additional.data(),
                                                 additional.size()) != 0) {
    return false;
  }
  final = tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL;
  // A message that authenticates but carries any other tag is still reported as a failure.
  return final || tag == crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
}

std::unique_ptr<SecretStreamReader> SecretStreamReader::Fork() const {
  // The state is plain bytes, so copying the array copies the stream position; the fork and the
  // original then advance independently.
  std::unique_ptr<SecretStreamReader> fork(new SecretStreamReader());
  fork->state_ = state_;
  fork->started_ = started_;
  return fork;
}

// What a successful pull of an ordinary message does to the state (libsodium's secretstream):
// the nonce is a 32-bit little-endian counter followed by 8 bytes that take the exclusive or
// of the message's authenticator; the counter counts up and, were it ever to come round to
// zero, the key is renewed.
void SecretStreamReader::SkipUnchecked(
    std::span<const uint8_t, kSecretStreamAuthenticatorSize> authenticator) {
  constexpr size_t kCounterSize = 4;
  constexpr size_t kInnerNonceSize = 8;
  State* state = AsState(state_);
  static_assert(sizeof(state->nonce) == kCounterSize + kInnerNonceSize);
  // The first eight authenticator bytes are XORed into nonce bytes 4 to 11, behind the 4-byte
  // counter.
  for (size_t i = 0; i < kInnerNonceSize; ++i) state->nonce[kCounterSize + i] ^= authenticator[i];
  // The counter increases as a little-endian number.
  sodium_increment(state->nonce, kCounterSize);
  if (sodium_is_zero(state->nonce, kCounterSize)) {
    // This matches the rekey a pull performs when the counter wraps round to zero.
    crypto_secretstream_xchacha20poly1305_rekey(state);
  }
}

}  // namespace vorlan
