/*
 * Creates or reuses a local certificate authority and a server certificate it signs, stored as PEM
 * files in one folder. ensureTlsMaterial first loads the authority key and certificate and makes a
 * new self-signed pair when either is missing or they do not match. It then keeps the server pair
 * only if stillGood accepts it against that authority, and otherwise issues a new P-256 key and
 * certificate. issue builds both kinds of certificate, and writeFile stores each file through a
 * temporary name.
 */
#include "backend/server/TlsMaterial.h"

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lumetta {
namespace {

// One deleter type with an overload per OpenSSL object, so the unique_ptr aliases below share it.
struct Free {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509* cert) const { X509_free(cert); }
    void operator()(BIO* bio) const { BIO_free(bio); }
    void operator()(X509_EXTENSION* ext) const { X509_EXTENSION_free(ext); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Certificate = std::unique_ptr<X509, Free>;
using Bio = std::unique_ptr<BIO, Free>;

// Seconds in a day, for the validity offsets and the thirty-day renewal margin.
constexpr long day = 24L * 60 * 60;

Key newKey()
{
    return Key(EVP_EC_gen("P-256"));
}

// Runs `write` into a memory BIO and copies out what it produced; a failure to make the BIO or to
// write gives an empty string.
std::string pemOf(auto write)
{
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || !write(bio.get()))
        return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

std::string keyPem(EVP_PKEY* key)
{
    return pemOf([&](BIO* bio) {
        return PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    });
}

std::string certificatePem(X509* cert)
{
    return pemOf([&](BIO* bio) { return PEM_write_bio_X509(bio, cert) == 1; });
}

// Writes through a temporary file and a rename, so a crash never leaves half a key behind.
bool writeFile(const std::filesystem::path& path, std::string_view content, mode_t mode)
{
    // The temporary sits beside the target, so the rename replaces it within one directory.
    const std::string temporary = path.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    // open applies the umask to `mode` and leaves an existing temporary's mode alone, so fchmod
    // sets the exact bits.
    bool ok = ::fchmod(fd, mode) == 0;
    std::size_t written = 0;
    while (ok && written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        ok = n > 0;
        written += ok ? static_cast<std::size_t>(n) : 0;
    }
    // fsync runs before the rename so the content is on disk when the name switches; close runs
    // even after a failed write, so the descriptor is released either way.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    // On any failure the temporary is removed and the previous file, if any, stays as it was.
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

Key readKey(const std::filesystem::path& path)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "r"), &std::fclose);
    return Key(file ? PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr) : nullptr);
}

Certificate readCertificate(const std::filesystem::path& path)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "r"), &std::fclose);
    return Certificate(file ? PEM_read_X509(file.get(), nullptr, nullptr, nullptr) : nullptr);
}

bool addExtension(X509* cert, X509* issuer, int nid, const std::string& value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    // The value uses the OpenSSL configuration syntax, for example "critical,CA:FALSE"; a value it
    // cannot parse gives null and so false.
    std::unique_ptr<X509_EXTENSION, Free> ext(X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str()));
    return ext && X509_add_ext(cert, ext.get(), -1) == 1;
}

bool isIpAddress(std::string_view host)
{
    const std::string text(host);
    ASN1_OCTET_STRING* address = a2i_IPADDRESS(text.c_str());
    const bool parsed = address != nullptr;
    ASN1_OCTET_STRING_free(address);
    return parsed;
}

std::string subjectAltNames(std::string_view hostName)
{
    std::string names = "DNS:localhost,IP:127.0.0.1,IP:::1";
    if (!hostName.empty() && hostName != "localhost" && hostName != "127.0.0.1" && hostName != "::1")
        names += (isIpAddress(hostName) ? ",IP:" : ",DNS:") + std::string(hostName);
    return names;
}

Certificate issue(EVP_PKEY* subjectKey, std::string_view commonName, X509* issuer, EVP_PKEY* issuerKey,
    bool authority, long validDays, std::string_view hostName)
{
    Certificate cert(X509_new());
    if (!cert)
        return nullptr;
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit keeps the 16-byte serial positive as an ASN.1 integer.
    serial[0] &= 0x7F;
    std::unique_ptr<BIGNUM, void (*)(BIGNUM*)> number(BN_bin2bn(serial, sizeof serial, nullptr), &BN_free);
    // Version field 2 means an X.509 v3 certificate, which the extensions below need.
    X509_set_version(cert.get(), 2);
    BN_to_ASN1_INTEGER(number.get(), X509_get_serialNumber(cert.get()));
    // Validity starts one day in the past, so a client whose clock is a little behind still
    // accepts it.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -day);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), validDays * day);
    X509_set_pubkey(cert.get(), subjectKey);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(
        name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Lumetta"), -1, -1, 0);
    const std::string cn(commonName);
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
    // Without an issuer the certificate signs itself and its own subject becomes the issuer name.
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));

    // For the self-signed authority the signer is this same certificate, so both key identifiers
    // describe its own key.
    bool ok = addExtension(cert.get(), signer, NID_subject_key_identifier, "hash")
        && addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    // The authority may sign only end certificates (pathlen 0); the server certificate is limited
    // to TLS server use and names its hosts.
    if (authority) {
        ok = ok && addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0")
            && addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        ok = ok && addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE")
            && addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment")
            && addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth")
            && addExtension(cert.get(), signer, NID_subject_alt_name, subjectAltNames(hostName));
    }
    // A failed extension or signature returns null instead of a partly built certificate.
    if (!ok || X509_sign(cert.get(), issuerKey, EVP_sha256()) == 0)
        return nullptr;
    return cert;
}

// Whether the server certificate still serves: signed by `authority`, covers the host name,
// and valid for at least thirty more days.
bool stillGood(X509* server, X509* authority, std::string_view hostName)
{
    std::unique_ptr<EVP_PKEY, Free> authorityKey(X509_get_pubkey(authority));
    if (!authorityKey || X509_verify(server, authorityKey.get()) != 1)
        return false;
    // Renewal margin: a certificate that ends within thirty days of now fails this check.
    time_t soon = time(nullptr) + 30 * day;
    if (X509_cmp_time(X509_get0_notAfter(server), &soon) <= 0)
        return false;
    // An empty host is checked as localhost, the common name ensureTlsMaterial gives the
    // certificate in that case.
    const std::string host(hostName.empty() ? "localhost" : hostName);
    if (isIpAddress(host))
        return X509_check_ip_asc(server, host.c_str(), 0) == 1;
    return X509_check_host(server, host.c_str(), host.size(), 0, nullptr) == 1;
}

} // namespace

std::expected<TlsFiles, std::string> ensureTlsMaterial(
    const std::filesystem::path& folder, std::string_view hostName)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return std::unexpected("Cannot create " + folder.string() + ": " + error.message());
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);

    TlsFiles files { folder / "ca.pem", folder / "server.pem", folder / "server-key.pem" };
    const auto authorityKeyPath = folder / "ca-key.pem";

    Key authorityKey = readKey(authorityKeyPath);
    Certificate authority = readCertificate(files.authorityCertificate);
    // A missing, unreadable or mismatched authority key or certificate replaces both; the new
    // authority then makes the old server certificate fail stillGood's signature check, so that is
    // reissued too.
    if (!authorityKey || !authority || X509_check_private_key(authority.get(), authorityKey.get()) != 1) {
        authorityKey = newKey();
        if (!authorityKey)
            return std::unexpected("Cannot make a key for the local certificate authority");
        authority = issue(
            authorityKey.get(), "Lumetta local authority", nullptr, authorityKey.get(), true, 3650, {});
        if (!authority)
            return std::unexpected("Cannot make the local certificate authority");
        if (!writeFile(authorityKeyPath, keyPem(authorityKey.get()), 0600)
            || !writeFile(files.authorityCertificate, certificatePem(authority.get()), 0644))
            return std::unexpected("Cannot write the certificate authority into " + folder.string());
    }

    Key serverKey = readKey(files.serverKey);
    Certificate server = readCertificate(files.serverCertificate);
    // Example: a matching pair for "localhost" that ends in 200 days, checked with host
    // "localhost", is returned unchanged.
    if (serverKey && server && X509_check_private_key(server.get(), serverKey.get()) == 1
        && stillGood(server.get(), authority.get(), hostName))
        return files;

    serverKey = newKey();
    if (!serverKey)
        return std::unexpected("Cannot make the server key");
    const std::string commonName(hostName.empty() ? "localhost" : hostName);
    server = issue(serverKey.get(), commonName, authority.get(), authorityKey.get(), false, 825, hostName);
    if (!server)
        return std::unexpected("Cannot make the server certificate");
    // server.pem holds the server certificate followed by the authority's, so the server can
    // present the chain.
    if (!writeFile(files.serverKey, keyPem(serverKey.get()), 0600)
        || !writeFile(
            files.serverCertificate, certificatePem(server.get()) + certificatePem(authority.get()), 0644))
        return std::unexpected("Cannot write the server certificate into " + folder.string());
    return files;
}

} // namespace lumetta
