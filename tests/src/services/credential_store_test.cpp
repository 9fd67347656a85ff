// CredentialStore: the sealed file of the remembered session, its
// per-installation secret, and how unreadable or malformed files are dropped.
#include "tests/src/services/account_test_kit.h"

#include <sys/stat.h>

#include "engine/io/EncryptedFile.h"
#include "engine/io/Files.h"
#include "engine/io/Random.h"

namespace {

using accounttest::AccountTest;
using engine::Value;
using game::CredentialStore;

using CredentialStoreTest = AccountTest;

// Returns 0 for a file that cannot be examined, so a missing file fails the comparison with 0600
// instead of passing unnoticed.
unsigned mode_of(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    // st_mode also holds the file type. A regular file with owner-only access reads 0100600, and
    // the mask leaves 0600.
    return static_cast<unsigned>(info.st_mode & 0777);
}

TEST_F(CredentialStoreTest, SavedSessionReadsBackAndStaysPrivate) {
    EXPECT_FALSE(CredentialStore::has());
    // Without a file the result is an empty object, not null.
    EXPECT_EQ(CredentialStore::load(), Value::object());

    CredentialStore::save("ann", "refresh-secret-token");
    ASSERT_TRUE(CredentialStore::has());
    EXPECT_EQ(CredentialStore::file_path(), dir / "credentials.dat");
    EXPECT_EQ(CredentialStore::load(), Value({{"username", "ann"}, {"refresh_token", "refresh-secret-token"}}));
    // Both files may be read and written by their owner alone; the secret matters as much as the
    // sealed file, since the password depends on it.
    EXPECT_EQ(mode_of(CredentialStore::file_path()), 0600u);
    EXPECT_EQ(mode_of(CredentialStore::secret_path()), 0600u);
    EXPECT_EQ(std::filesystem::file_size(CredentialStore::secret_path()), CredentialStore::SECRET_SIZE);
    // Searches the bytes on disk: neither the token nor the username may appear in plain text.
    const std::string raw = engine::Files::read_text(CredentialStore::file_path()).value();
    EXPECT_EQ(raw.find("refresh-secret-token"), std::string::npos);
    EXPECT_EQ(raw.find("ann"), std::string::npos);

    // A second save replaces the first and keeps the installation's secret.
    const std::string secret = engine::Files::read_text(CredentialStore::secret_path()).value();
    // An empty token is stored and read back as it is; it does not count as having no session.
    CredentialStore::save("bob", "");
    EXPECT_EQ(CredentialStore::load(), Value({{"username", "bob"}, {"refresh_token", ""}}));
    EXPECT_EQ(engine::Files::read_text(CredentialStore::secret_path()).value(), secret);

    CredentialStore::clear();
    EXPECT_FALSE(CredentialStore::has());
    CredentialStore::clear();  // nothing to delete: harmless
}

TEST_F(CredentialStoreTest, AnUnreadableFileIsDeletedWithAWarning) {
    // Each entry spoils one thing that reading depends on: the secret, the sealed bytes, the
    // password or the salt. An ASSERT inside a lambda leaves only that lambda, so the loop's
    // checks still run after it. Files::write_atomic and Files::remove return something that tests
    // false on success, hence ASSERT_FALSE.
    const std::vector<std::pair<std::string, std::function<void()>>> spoilers = {
        {"another installation's secret",
         [] { ASSERT_FALSE(engine::Files::write_atomic(CredentialStore::secret_path(), engine::Random::bytes(32))); }},
        {"a missing secret", [] { ASSERT_FALSE(engine::Files::remove(CredentialStore::secret_path())); }},
        {"a damaged byte",
         [] {
             std::string raw = engine::Files::read_text(CredentialStore::file_path()).value();
             // Flipping one bit with XOR changes the byte whatever its value was, which writing a
             // fixed byte could not promise.
             raw[raw.size() / 2] = static_cast<char>(raw[raw.size() / 2] ^ 0x40);
             ASSERT_FALSE(engine::Files::write_atomic(CredentialStore::file_path(), raw));
         }},
        {"a truncated file",
         [] {
             std::string raw = engine::Files::read_text(CredentialStore::file_path()).value();
             ASSERT_FALSE(engine::Files::write_atomic(CredentialStore::file_path(), raw.substr(0, 20)));
         }},
        {"another device's password",
         [] {
             // The content is a well-formed session, so the password is the only thing wrong with
             // this file.
             ASSERT_EQ(engine::EncryptedFile::write(CredentialStore::file_path(), "some other device",
                                                    R"({"username":"ann","refresh_token":"r"})",
                                                    engine::EncryptedFile::Cost::minimum()),
                       engine::EncryptedFileError::OK);
         }},
        {"another salt",
         [] { engine::ProjectSettings::get().set_setting(CredentialStore::SALT_SETTING, "other-salt-words-v02"); }},
    };
    for (const auto& [name, spoil] : spoilers) {
        SCOPED_TRACE(name);
        // The salt entry changes a global setting, and every load that works as expected deletes
        // the file. Each round therefore starts from reset settings and a fresh save.
        engine::ProjectSettings::get().reset();
        CredentialStore::save("ann", "refresh-token");
        spoil();
        // Cleared after saving and spoiling, so that the warning must come from this load and not
        // from an earlier round.
        capture.clear();
        EXPECT_EQ(CredentialStore::load(), Value::object());
        EXPECT_TRUE(logged("credentials_unreadable action=cleared"));
        EXPECT_FALSE(CredentialStore::has());
    }
}

TEST_F(CredentialStoreTest, AFileThatCannotBeOpenedForAMomentIsKept) {
    namespace fs = std::filesystem;
    // Each stands in for a file busy or unreadable for a while: a folder where the file should be.
    for (const fs::path& blocked : {CredentialStore::file_path(), CredentialStore::secret_path()}) {
        SCOPED_TRACE(blocked.filename().string());
        CredentialStore::save("ann", "refresh-token");
        const fs::path aside = dir / "aside";
        // Moves the real file away unharmed and puts a folder in its place, so that opening fails
        // although nothing is wrong with the content.
        fs::rename(blocked, aside);
        fs::create_directory(blocked);
        capture.clear();
        EXPECT_EQ(CredentialStore::load(), Value::object());
        EXPECT_TRUE(logged("credentials_unreadable action=kept"));
        // The folder has to go first, as a file cannot be renamed onto a folder.
        fs::remove(blocked);
        fs::rename(aside, blocked);
        // Reading the session again shows that load deleted neither file. With the secret blocked,
        // the sealed file beside it had to be kept too.
        EXPECT_EQ(CredentialStore::load(), Value({{"username", "ann"}, {"refresh_token", "refresh-token"}}));
    }
}

TEST_F(CredentialStoreTest, ReadableButUnknownContentIsDropped) {
    CredentialStore::save("ann", "r");  // makes the secret
    // Sealing with the current password lets decryption succeed, so only the check of the content
    // can reject these files. That is why the log line differs from the one for unreadable files.
    const std::string password = CredentialStore::current_password();
    ASSERT_FALSE(password.empty());
    // In turn: a missing refresh_token, an array instead of an object, text that is not JSON, and
    // a username that is a number.
    for (const char* content : {R"({"username":"ann"})", "[1,2]", "not json", R"({"username":1,"refresh_token":"r"})"}) {
        SCOPED_TRACE(content);
        ASSERT_EQ(engine::EncryptedFile::write(CredentialStore::file_path(), password, content,
                                               engine::EncryptedFile::Cost::minimum()),
                  engine::EncryptedFileError::OK);
        capture.clear();
        EXPECT_EQ(CredentialStore::load(), Value::object());
        EXPECT_TRUE(logged("credentials_dropped reason=unknown_format"));
        EXPECT_FALSE(CredentialStore::has());
    }
}

TEST_F(CredentialStoreTest, AFileThatCannotBeWrittenIsLogged) {
    // The user data folder is a file: nothing can be created under it.
    const std::filesystem::path blocked = dir / "blocked";
    ASSERT_FALSE(engine::Files::write_atomic(blocked, std::string("x")));
    engine::Paths::set_user_data_dir(blocked);
    CredentialStore::save("ann", "r");
    EXPECT_TRUE(logged("credentials_save_failed"));
    EXPECT_FALSE(CredentialStore::has());
    // The folder is a process-wide setting and has to be put back for whatever runs next. The
    // checks above are EXPECTs, which do not return early and skip this line.
    engine::Paths::set_user_data_dir(dir);
}

TEST_F(CredentialStoreTest, ResumeWithAnUnreadableFileDropsItAndSendsNothing) {
    ASSERT_TRUE(sign_in(true));
    auth->logout();
    // With another secret the remembered session can no longer be unsealed.
    ASSERT_FALSE(engine::Files::write_atomic(CredentialStore::secret_path(), engine::Random::bytes(32)));
    events.list.clear();
    // The refusal is immediate: no event is emitted, the file is gone and no refresh request
    // reaches the server.
    EXPECT_FALSE(auth->resume_session());
    EXPECT_TRUE(events.list.empty());
    EXPECT_FALSE(CredentialStore::has());
    EXPECT_EQ(server.count("refresh"), 0u);
}

}  // namespace
