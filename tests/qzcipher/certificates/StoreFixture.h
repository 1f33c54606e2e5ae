/*
 * Gives certificate tests an open memory store and the steps to fill one: OpenSSL writes a key and
 * a certificate to files, and two loaders read them back, with or without the key. A name must be
 * issued before it is loaded or used as an issuer.
 */
#pragma once

#include "crypt/uQzCertStore.h"
#include "qzcipher/CryptFixture.h"

namespace qz::test {

using testing::HasSubstr;

inline const TDateTime Start = EncodeDateTime(2020, 1, 2, 3, 4, 5), End = EncodeDateTime(2099, 6, 7);

class StoreFixture : public CryptFixture {
 protected:
  StoreFixture() { Store.SetActive(true); }

  /// Has OpenSSL write NAME.key and NAME.pem with the subject CN=NAME; self-signed without an issuer.
  void Issue(std::string_view name, std::string_view issuer = {}, std::string_view extensions = {}, int days = 30,
             std::string_view moreSubject = {}) {
    Put("extensions", Format("subjectKeyIdentifier=hash\n%s", extensions));
    OpenSsl(Format("req -new -newkey rsa:1024 -nodes -keyout %s.key -subj '/CN=%s%s' -out request", name, name,
                   moreSubject));
    const std::string signer =
        issuer.empty() ? Format("-key %s.key", name) : Format("-CA %s.pem -CAkey %s.key", issuer, issuer);
    OpenSsl(Format("x509 -req -in request -extfile extensions -days %d %s -out %s.pem", days, signer, name));
  }

  TQzCertificate* Add(TQzCustomCertStore& store, const std::string& name) {
    return store.AddCertificate(Folder / (name + ".pem"), fmOpenRead, true);
  }
  TQzCertificate* AddWithKey(TQzCustomCertStore& store, const std::string& name, bool exportable = true) {
    return store.AddCertificate(ByteString(Text(name + ".pem")), ByteString(Text(name + ".key")), exportable);
  }

  /// Whether the key bound to the certificate is its own.
  static bool CanSign(TQzCustomCertStore& store, const TQzCertificate* certificate) {
    // A foreign key shows up as an exception from signing or verifying, not as false.
    return AsChars(store.VerifyMessage(store.SignMessage(AsBytes("data"), certificate, szOID_NIST_sha256))) == "data";
  }

  TQzMemoryCertStore Store;
};

}  // namespace qz::test
