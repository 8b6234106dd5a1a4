/*
 * Checks that ensureTlsMaterial writes an authority and a server certificate into a folder, and
 * that an OpenSSL client-style check accepts the server for its host names. A repeat call reuses
 * the files, a new host name reissues only the server certificate, and a corrupted authority key
 * is recovered from.
 */
#include "backend/server/TlsMaterial.h"
#include "testing/TemporaryHome.h"

#include <fstream>
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>
#include <sstream>

namespace lumetta {
namespace {

// Reads a whole file into a string so that certificates from two calls can be compared byte for
// byte.
std::string contents(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Verifies the server certificate against the authority, for `host`, as a client would.
bool verifies(const TlsFiles& files, const std::string& host)
{
    // The store trusts only the authority certificate, and the chain check starts from the server
    // certificate read from its PEM file.
    X509_STORE* store = X509_STORE_new();
    X509_STORE_load_file(store, files.authorityCertificate.c_str());
    FILE* file = std::fopen(files.serverCertificate.c_str(), "r");
    X509* server = PEM_read_X509(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    X509_STORE_CTX* context = X509_STORE_CTX_new();
    X509_STORE_CTX_init(context, store, server, nullptr);
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(context);
    if (host.find_first_not_of("0123456789.:") == std::string::npos)
        X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
    else
        X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size());
    // Strict mode makes the check refuse certificates that only lenient verification would accept.
    X509_VERIFY_PARAM_set_flags(param, X509_V_FLAG_X509_STRICT);
    // X509_verify_cert returns 1 only on success. The objects are then freed whatever the outcome.
    const bool ok = X509_verify_cert(context) == 1;
    X509_STORE_CTX_free(context);
    X509_free(server);
    X509_STORE_free(store);
    return ok;
}

TEST(TlsMaterial, MakesAnAuthorityAndAServerCertificateThatClientsVerify)
{
    testing::TemporaryHome home;
    auto files = ensureTlsMaterial(home.path() / "tls", "backend.test");
    ASSERT_TRUE(files.has_value()) << files.error();
    // A single issuance for "backend.test" must also cover both loopback addresses and
    // "localhost".
    for (const char* host : { "127.0.0.1", "localhost", "backend.test", "::1" })
        EXPECT_TRUE(verifies(*files, host)) << host;
    EXPECT_FALSE(verifies(*files, "other.test"));
    // The server's private key must grant no permissions at all to group or others.
    const auto keyPermissions = std::filesystem::status(files->serverKey).permissions();
    EXPECT_EQ(keyPermissions & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
        std::filesystem::perms::none);
}

TEST(TlsMaterial, ReusesTheFilesAndReissuesOnlyForANewHostName)
{
    testing::TemporaryHome home;
    const auto folder = home.path() / "tls";
    auto first = ensureTlsMaterial(folder, "127.0.0.1");
    ASSERT_TRUE(first.has_value());
    const std::string authority = contents(first->authorityCertificate);
    const std::string server = contents(first->serverCertificate);

    // A repeat call with the same host must not reissue the server certificate.
    auto again = ensureTlsMaterial(folder, "127.0.0.1");
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(contents(again->serverCertificate), server);

    // A changed host name reissues the server certificate but keeps the authority.
    auto renamed = ensureTlsMaterial(folder, "new.test");
    ASSERT_TRUE(renamed.has_value());
    EXPECT_EQ(contents(renamed->authorityCertificate), authority); // clients keep trusting it
    EXPECT_NE(contents(renamed->serverCertificate), server);
    EXPECT_TRUE(verifies(*renamed, "new.test"));
}

TEST(TlsMaterial, ADamagedAuthorityIsMadeAgain)
{
    testing::TemporaryHome home;
    const auto folder = home.path() / "tls";
    ASSERT_TRUE(ensureTlsMaterial(folder, "localhost").has_value());
    // Overwrites the authority key with text that is not a key. The following call must still
    // succeed and produce a server certificate that verifies.
    std::ofstream(folder / "ca-key.pem") << "not a key";
    auto files = ensureTlsMaterial(folder, "localhost");
    ASSERT_TRUE(files.has_value());
    EXPECT_TRUE(verifies(*files, "localhost"));
}

} // namespace
} // namespace lumetta
