/*
 * Checks logon by Basic, Digest and cookie against a server on loopback. The fixture supplies
 * stored hashes and a handler that answers with the authentication type, user and role, so a body
 * such as "1 ann staff" tells how a request was let in. The helpers build Digest headers by hand
 * from a nonce taken out of a real challenge. Since the server remembers nonces, counts, tokens
 * and failures, the order of requests within a test matters.
 */
#include "Platform/rtl/Text.h"
#include "ServerFixture.h"
#include "common/uQzEncodings.h"
#include "network/server/Digest.h"
#include "network/uQzHTTPClient.h"

namespace qz::test {
namespace {

// Every user's password is "sécret". "/open" needs no logon, and "/logoff" ends one.
struct Authentication : ServerFixture {
  void SetUp() override {
    Server.OnGetStoredPassword = [this](auto*, auto, const std::string& user, std::string& hash, std::string& role,
                                        std::string&, TDateTime& expiresOn) {
      // The MD5 form covers user, realm and password, which is what a Digest proof starts from, so
      // it serves Basic and Digest alike. Digest hashes this hex as lower-case text, so the stored
      // upper-case form cannot be used as it stands.
      hash = user == "sha" ? QzHashString("sécret", beHex) : UpperCase(MD5Hash(user + ":localserver:sécret"));
      role = "staff";
      if (user == "old" || user == "young") expiresOn = IncDay(Now(), user == "old" ? -1 : 1);
      return user != "stranger";
    };
    Server.OnAuthenticate = [this](auto*, const std::string&, bool success) { ++(success ? Successes : Failures); };
    Serve([](Request& request, Response& response) {
      // The handler also runs after a refused logon, whose status has to stay.
      if (response.GetStatusCode() != 200) return;
      const std::string& page = request.UrlData.Document;
      if (page == "logoff") throw EQzHTTPLogoff(request.AuthenticationType, "Bye", 401);
      if (page != "open" && request.AuthenticationType == authNone) throw EQzHTTPAuthenticationFailure("Who?", 401);
      response.SetResponseText(
          Format("%d %s %s", int(request.AuthenticationType), request.LogonName, request.RoleName));
    });
  }

  std::string NewNonce() const {
    const std::string challenge = Get("/").Header("WWW-Authenticate");
    // Splitting nonce="abc" at the quotes leaves abc as piece 1. Without a nonce in the challenge,
    // substr throws.
    return std::string(Split(std::string_view(challenge).substr(challenge.find("nonce=")), '"')[1]);
  }

  static std::string Digest(std::string_view nonce, int count, std::string_view password = "sécret") {
    // The proof covers method, target and count, with the count as eight hex digits: 2 becomes
    // 00000002. It therefore fits only a GET of /a?b,c, whose comma also tests that quoted values
    // are not split.
    const std::string proof = MD5Hash(Format("%s:%s:%08x:c:auth:%s", MD5Hash(Format("ann:localserver:%s", password)),
                                             nonce, count, MD5Hash("GET:/a?b,c")));
    return Format(R"(Authorization: Digest username="ann", uri="/a?b,c", nonce="%s", nc=%08x,cnonce="c", qop=auth, )"
                  R"(response="%s")",
                  nonce, count, proof);
  }

  std::atomic<int> Successes = 0, Failures = 0;
};

TEST_F(Authentication, NoCredentialsPassUntilTheHandlerObjects) {
  EXPECT_EQ(Get("/open").Body, "0  ");
  EXPECT_EQ(Get("/open", {"Authorization: Bearer x", "Cookie: X-Auth-Token=forged"}).Body, "0  ");
  const HttpAnswer refusal = Get("/");
  EXPECT_EQ(refusal.Status, 401);
  const auto offers = refusal.AllHeaders("WWW-Authenticate");
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_TRUE(offers[0].starts_with("Digest realm=\"localserver\"") && offers[1].starts_with("Basic realm="));
}

TEST_F(Authentication, BasicChecksEitherStoredHashAndTheExpiry) {
  for (std::string user : {"ann", "sha", "young"}) {
    EXPECT_EQ(Get("/", {BasicAuthorization(user, "sécret")}).Body, "1 " + user + " staff");
  }
  // "/open" asks for no logon, so these 401s come from the bad credentials alone.
  for (const std::string& header : {BasicAuthorization("ann", "Sécret"), BasicAuthorization("old", "sécret"),
                                    BasicAuthorization("stranger", "sécret"), std::string("Authorization: Basic %%"),
                                    std::string("Authorization: Digest")}) {
    const HttpAnswer answer = Get("/open", {header});
    EXPECT_EQ(answer.Status, 401) << header;
    EXPECT_EQ(answer.Header("Set-Cookie"), "");
  }
  // Five headers were refused but three failures are reported, matching the three that name a
  // user.
  EXPECT_EQ(Format("%d %d", Successes.load(), Failures.load()), "3 3");
}

TEST_F(Authentication, TheClientAnswersTheChallenge) {
  for (const auto& [scheme, answer] : {std::pair(authNone, "2 ann staff"), std::pair(authBasic, "1 ann staff")}) {
    TQzWinHTTPClient client;
    client.SetAuthentication(scheme);
    client.GetCredentials() = {"ann", "sécret"};
    const std::string url = Format("http://127.0.0.1:%d/a%%20b?c", Port);
    EXPECT_EQ(client.Request(httpPOST, url, "body")->AsString(), answer);
    // Without credentials only the session's cookie can log on, and the answer still shows the
    // original scheme.
    client.GetCredentials() = {};
    EXPECT_EQ(client.Request(httpGET, url)->AsString(), answer) << "by its cookie";
    client.GetSession().SetActive(false);
    EXPECT_EQ(client.Request(httpGET, url)->GetStatus().Code, 401);
  }
}

TEST_F(Authentication, ADigestServesOnceAndForItsOwnTarget) {
  const std::string nonce = NewNonce();
  // Count 2 comes before 1: a count may be used once, but not necessarily in order.
  EXPECT_EQ(Get("/a?b,c", {Digest(nonce, 2)}).Body, "2 ann staff");
  EXPECT_EQ(Get("/a?b,c", {Digest(nonce, 1)}).Status, 200) << "out of order";
  EXPECT_EQ(Get("/other", {Digest(nonce, 3)}).Status, 401);

  const auto isStale = [&](const std::string& header) {
    const HttpAnswer answer = Get("/a?b,c", {header});
    EXPECT_EQ(answer.Status, 401);
    return answer.Header("WWW-Authenticate").ends_with("stale=true");
  };
  EXPECT_TRUE(isStale(Digest(nonce, 2)));
  // Should the nonce already begin with 1, it stays the same, but count 1 is used up and the
  // answer is still stale.
  EXPECT_TRUE(isStale(Digest("1" + nonce.substr(1), 1)));
  // stale=true invites the client to retry with the same password, so a wrong one must not get it.
  EXPECT_FALSE(isStale(Digest(nonce, 4, "guess")));
}

TEST(Expiry, NoncesAndCountsLastTheirTime) {
  TQzDigestNonces nonces;
  const std::string nonce = nonces.Issue(1000);
  EXPECT_TRUE(nonces.Use(nonce, "1", 999 + TQzDigestNonces::Lifetime));
  EXPECT_FALSE(nonces.Use(nonce, "2", 1000 + TQzDigestNonces::Lifetime));

  TQzExpiringTable<int> counts(10);
  ++counts.Get("a", 0);
  EXPECT_EQ(++counts.Get("a", 9), 2);
  // The entry made at 0 ends at 10 although it was used at 9: use does not prolong it.
  EXPECT_EQ(counts.Find("a", 10), nullptr);
}

TEST_F(Authentication, ATokenStandsForTheLogonUntilLogoff) {
  const auto logOn = [&] { return Get("/", {BasicAuthorization("ann", "sécret")}).Header("Set-Cookie"); };
  const std::string issued = logOn();
  EXPECT_EQ(logOn(), issued) << "a client without cookies makes no new tokens";
  const std::string cookie = "Cookie: a=b; " + issued.substr(0, issued.find(';'));
  EXPECT_EQ(Get("/", {cookie}).Body, "1 ann staff");

  const HttpAnswer logoff = Get("/logoff", {cookie});
  EXPECT_EQ(logoff.AllHeaders("WWW-Authenticate").size(), 2u);
  EXPECT_TRUE(logoff.Header("Set-Cookie").starts_with("X-Auth-Token=deleted;"));
  EXPECT_NE(logOn(), issued);
  EXPECT_EQ(Get("/", {cookie}).Status, 401);
}

TEST_F(Authentication, TheSeventhFailureLocksThatUserOut) {
  const auto status = [&](auto user, auto password) { return Get("/", {BasicAuthorization(user, password)}).Status; };
  for (int i = 0; i < 6; ++i) {
    // ann and ANN share one count, and the successes in between do not reset it; otherwise the
    // guess after the loop would not be the seventh.
    EXPECT_EQ(status(i % 2 ? "ann" : "ANN", "guess"), 401);
    EXPECT_EQ(status("ann", "sécret"), 200) << "and the count stays";
  }
  EXPECT_EQ(Get("/", {BasicAuthorization("ann", "guess")}).Body, "Too many authentication failures!");
  EXPECT_EQ(status("ann", "sécret"), 429);
  // A nonce is still handed out, and bob still gets in: the lock belongs to the user, not to the
  // address.
  EXPECT_EQ(Get("/a?b,c", {Digest(NewNonce(), 1)}).Status, 429);
  EXPECT_EQ(status("bob", "sécret"), 200);
}

}  // namespace
}  // namespace qz::test
