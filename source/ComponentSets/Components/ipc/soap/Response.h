#pragma once

#include <string>
#include <string_view>

#include "ipc/soap/Interfaces.h"

namespace qz {

/// An answer of a SOAP server, read from its text. Header, Body and Fault are looked for in the envelope's namespace.
class TQzSOAPResponse : public TQzDOMDocument, public virtual IQzSOAPResponse {
 public:
  QZ_DECLARE_CLASS(TQzSOAPResponse);

  /// An instance of `responseClass` (TQzSOAPResponse when null), loaded from the stream. The encoding comes from a byte
  /// order mark or the declaration. A root other than an Envelope raises EQzSOAPException; a missing Body, or a missing
  /// response element in an answer without fault, EQzDomNotFound.
  static Ref<TQzSOAPResponse> Create(TStream& stream, std::string_view responseElmName,
                                     TQzSOAPResponseClass responseClass = nullptr);

  /// Reads the answer; called once, by Create. A descendant may override it to look at more of the answer.
  virtual void LoadResponse(TStream& stream, std::string_view responseElmName);

  TQzSOAPVersion GetVersion() const { return FVersion; }
  TQzDOMElement* GetEnvelope() const override { return FEnvelope; }
  TQzDOMElement* GetHeader() override { return FHeader; }
  TQzDOMElement* GetBody() const override { return FBody; }
  bool GetIsFault() const override { return FIsFault; }
  TQzDOMElement* GetResponse() const override { return FResponse; }
  TQzDOMElement* GetArgument(std::string_view qualifiedName) const override;
  bool HasHeader() const override { return FHeader != nullptr; }
  bool HasArgument(std::string_view qualifiedName) const override;

 private:
  TQzSOAPVersion FVersion = soap11;
  TQzDOMElement* FEnvelope = nullptr;
  TQzDOMElement* FHeader = nullptr;
  TQzDOMElement* FBody = nullptr;
  TQzDOMElement* FResponse = nullptr;
  bool FIsFault = false;
};

}  // namespace qz
