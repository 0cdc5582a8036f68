#pragma once
#include "mariadb_peer.h"
#include "test_certificates.h"

#include <gtest/gtest.h>

#include <memory>

namespace tivra::test {

// Tests against one server that checks passwords and takes only TLS links, its certificate from a
// throw-away authority no system knows: user "tivra", password "segredo", owns the database "loja".
// Started once for the suite; each test stops at once when it could not start.
class TlsServerSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        certificates = std::make_unique<Certificates>();
        if (!certificates->ok)
            return;
        peer = std::make_unique<MariaDbPeer>(
            QStringList{QStringLiteral("--ssl-ca=") + certificates->ca(), QStringLiteral("--ssl-cert=") + certificates->cert(),
                        QStringLiteral("--ssl-key=") + certificates->key(), QStringLiteral("--require-secure-transport=ON")},
            MariaDbPeer::Access::Grants);
        if (peer->ok())
            peer->sql(QStringLiteral("CREATE DATABASE loja CHARACTER SET latin1 COLLATE latin1_bin; "
                                     "CREATE USER 'tivra'@'%' IDENTIFIED BY 'segredo'; "
                                     "GRANT ALL ON loja.* TO 'tivra'@'%';"));
    }
    static void TearDownTestSuite()
    {
        peer.reset();
        certificates.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE(certificates->ok) << "openssl could not make the certificates";
        ASSERT_TRUE(peer->ok()) << peer->error().toStdString();
    }

    static inline std::unique_ptr<Certificates> certificates;
    static inline std::unique_ptr<MariaDbPeer> peer;
};

} // namespace tivra::test
