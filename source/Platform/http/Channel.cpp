/*
 * Moves bytes over one socket, directly or through OpenSSL, and reduces both ways to the same
 * result: a byte count and what to wait for. PlainResult translates recv and send, and TlsResult
 * translates the TLS calls. Before a TLS read or write the thread's error queue is emptied,
 * because SSL_get_error also looks at that queue and a leftover would distort its answer.
 */
#include "Platform/http/Channel.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <cerrno>

namespace qz {
namespace {

[[noreturn]] void FailTls(std::string_view action) {
  const unsigned long error = ERR_peek_error();
  ERR_clear_error();
  // Errors that began in the operating system, such as a missing certificate file, carry an errno
  // value and are reported with the system's text.
  if (ERR_SYSTEM_ERROR(error)) FailSystemCall(action, ERR_GET_REASON(error));
  const char* reason = ERR_reason_error_string(error);
  throw ESocketError(Format("Cannot %s: %s!", action, reason ? reason : "unknown error"));
}

TChannel::TResult PlainResult(ssize_t count, TWaitFor retry) {
  if (count > 0) return {.Count = static_cast<size_t>(count)};
  // A recv of 0 means that the peer has ended its side, so it gives Closed, as a hard error does.
  // Only a negative count with EAGAIN becomes a wait.
  return {.Wait = count < 0 && errno == EAGAIN ? retry : TWaitFor::Closed};
}

}  // namespace

TTlsContext::TTlsContext(const std::string& certificateFile, const std::string& keyFile)
    : FContext(SSL_CTX_new(TLS_server_method()), SSL_CTX_free) {
  SSL_CTX* context = FContext.get();
  if (!context) FailTls("set up TLS");
  SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
  SSL_CTX_set_options(context, SSL_OP_NO_RENEGOTIATION);
  // Partial writes let Write report progress before all bytes are taken. The moving buffer lets a
  // retry offer the same bytes from another address, and released buffers save memory on idle
  // connections.
  SSL_CTX_set_mode(context,
                   SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER | SSL_MODE_RELEASE_BUFFERS);
  // An encrypted key must fail, not prompt on the terminal.
  SSL_CTX_set_default_passwd_cb(context, [](char*, int, int, void*) { return 0; });
  if (SSL_CTX_use_certificate_chain_file(context, certificateFile.c_str()) != 1) {
    FailTls(Format("use the certificate \"%s\"", certificateFile));
  }
  // The certificate must be loaded by now, as the second call checks that the key belongs to it.
  if (SSL_CTX_use_PrivateKey_file(context, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_check_private_key(context) != 1) {
    FailTls(Format("use the key \"%s\"", keyFile));
  }
}

TChannel::TChannel(THandle socket, const TTlsContext* tls) : FSocket(std::move(socket)) {
  if (!tls) return;
  FTls.reset(SSL_new(tls->FContext.get()), SSL_free);
  if (!FTls || SSL_set_fd(FTls.get(), GetSocket()) != 1) FailTls("start TLS");
  SSL_set_accept_state(FTls.get());  // The first reads make the handshake.
}

TChannel::TResult TChannel::Read(std::span<char, ReadSize> buffer) {
  if (!FTls) {
    TResult result = PlainResult(recv(GetSocket(), buffer.data(), buffer.size(), 0), TWaitFor::Readable);
    // A stream socket gives all it holds, up to the size asked for, so a short read has emptied it.
    if (result.Count > 0 && result.Count < buffer.size()) result.Wait = TWaitFor::Readable;
    return result;
  }
  size_t count = 0;
  ERR_clear_error();
  const int outcome = SSL_read_ex(FTls.get(), buffer.data(), buffer.size(), &count);
  return TlsResult(outcome, count);
}

TChannel::TResult TChannel::Write(std::string_view bytes) {
  if (!FTls) return PlainResult(send(GetSocket(), bytes.data(), bytes.size(), MSG_NOSIGNAL), TWaitFor::Writable);
  size_t count = 0;
  ERR_clear_error();
  const int outcome = SSL_write_ex(FTls.get(), bytes.data(), bytes.size(), &count);
  return TlsResult(outcome, count);
}

TChannel::TResult TChannel::TlsResult(int outcome, size_t count) {
  switch (SSL_get_error(FTls.get(), outcome)) {
    case SSL_ERROR_NONE: return {.Count = count};
    case SSL_ERROR_WANT_READ: return {.Wait = TWaitFor::Readable};
    case SSL_ERROR_WANT_WRITE: return {.Wait = TWaitFor::Writable};
    default: ERR_clear_error(); return {.Wait = TWaitFor::Closed};
  }
}

void TChannel::Close() {
  FTls.reset();
  // The assignment swaps the descriptor into a temporary, whose destructor closes it.
  FSocket = {};
}

void TChannel::EndWriting() {
  // The TLS closing alert has to go out before the socket's sending side is shut. Reading stays
  // possible afterwards.
  if (FTls && SSL_shutdown(FTls.get()) < 0) ERR_clear_error();
  shutdown(GetSocket(), SHUT_WR);
}

}  // namespace qz
