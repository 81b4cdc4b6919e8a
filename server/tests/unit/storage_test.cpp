// The SQLite layer and the account store on real database files.
#include <gtest/gtest.h>

#include "auth/sqlite_account_store.hpp"
#include "auth/tokens.hpp"
#include "storage/migrations.hpp"
#include "storage/sqlite.hpp"
#include "support/temp_dir.hpp"
#include "util/crypto.hpp"

namespace vexa::server {
namespace {

// Each test gets a fresh database file in its own temporary directory, with every migration
// applied, so each test starts at the latest schema.
class Storage : public ::testing::Test {
 protected:
  // Runs once per suite, before any test creates tokens or hashes.
  static void SetUpTestSuite() { util::crypto_init(); }
  void SetUp() override {
    db = std::make_unique<storage::Database>(dir.path() / "test.db", 2);
    auto c = db->acquire();
    storage::migrate(*c);
  }
  testing::TempDir dir;
  std::unique_ptr<storage::Database> db;
};

TEST_F(Storage, OpensInWalModeWithFullSyncAndForeignKeys) {
  auto c = db->acquire();
  auto mode = c->prepare("PRAGMA journal_mode");
  ASSERT_TRUE(mode.step());
  // The connection runs in write-ahead-log journal mode.
  EXPECT_EQ(mode.text(0), "wal");
  // FULL (2): a commit has reached the disk before the caller is told it happened.
  auto sync = c->prepare("PRAGMA synchronous");
  ASSERT_TRUE(sync.step());
  EXPECT_EQ(sync.int64(0), 2);
  auto fk = c->prepare("PRAGMA foreign_keys");
  ASSERT_TRUE(fk.step());
  // Foreign key enforcement is on for the connection the pool hands out, not only at creation.
  EXPECT_EQ(fk.int64(0), 1);
}

TEST_F(Storage, MigrationsApplyOnceAndRefuseANewerDatabase) {
  auto c = db->acquire();
  int version = storage::schema_version(*c);
  // After SetUp the schema version equals the last migration's version, and running migrate again
  // changes nothing.
  EXPECT_EQ(version, storage::migrations().back().version);
  storage::migrate(*c);  // nothing left to do
  EXPECT_EQ(storage::schema_version(*c), version);
  // A recorded version above every known migration means the file was written by newer code, so
  // migrate throws instead of running against it.
  c->execute("INSERT INTO schema_migrations (version, name, applied_at) VALUES (999, 'from the future', 0)");
  EXPECT_THROW(storage::migrate(*c), storage::StorageError);
}

TEST_F(Storage, AFailedMigrationLeavesNothingBehind) {
  // The first statement succeeds and the second fails, which shows whether a partly run migration
  // is undone.
  const storage::Migration broken[] = {
      {1000, "half a change", "CREATE TABLE half (x INTEGER); THIS IS NOT SQL;"},
  };
  std::vector<storage::Migration> list(storage::migrations().begin(), storage::migrations().end());
  list.push_back(broken[0]);
  auto c = db->acquire();
  EXPECT_THROW(storage::migrate(*c, list), storage::StorageError);
  auto s = c->prepare("SELECT count(*) FROM sqlite_master WHERE name = 'half'");
  s.step();
  // The table is gone and the version is unchanged, so a migration's statements and its version
  // record commit together or not at all.
  EXPECT_EQ(s.int64(0), 0);
  EXPECT_EQ(storage::schema_version(*c), storage::migrations().back().version);
}

TEST_F(Storage, ATransactionRollsBackUnlessCommitted) {
  auto c = db->acquire();
  {
    // The Transaction is destroyed without a commit, which rolls back the insert.
    storage::Transaction tx(*c);
    c->execute("INSERT INTO users (id, role, created_at, updated_at) VALUES ('u', 'GUEST', 0, 0)");
  }
  auto s = c->prepare("SELECT count(*) FROM users");
  s.step();
  EXPECT_EQ(s.int64(0), 0);
}

// Sets up user-1 with session-1, whose first refresh token is t0. Only hashes reach the store.
// Times are in milliseconds, so far_future keeps the session from expiring in these tests.
class RefreshRotation : public Storage {
 protected:
  void SetUp() override {
    Storage::SetUp();
    store = std::make_unique<auth::SqliteAccountStore>(*db);
    store->create_user({"user-1", std::nullopt, std::nullopt, "GUEST", std::nullopt},
                       {"session-1", auth::token_hash("t0"), far_future}, now);
  }
  // Hashes both the presented token and its successor before calling rotate_refresh, as the store
  // expects.
  auth::Rotation rotate(const std::string& presented, const std::string& successor) {
    return store->rotate_refresh(auth::token_hash(presented), auth::token_hash(successor), far_future, now);
  }
  // The session counts as alive while session_user finds it for user-1 at the current time.
  bool session_alive() { return store->session_user("session-1", "user-1", now).has_value(); }

  std::unique_ptr<auth::SqliteAccountStore> store;
  std::int64_t now = 1'000'000;
  const std::int64_t far_future = 1'000'000'000'000;
};

TEST_F(RefreshRotation, EachTokenRotatesOnce) {
  EXPECT_EQ(rotate("t0", "t1").kind, auth::Rotation::Kind::rotated);
  EXPECT_EQ(rotate("t1", "t2").kind, auth::Rotation::Kind::rotated);
  // An unknown hash gives unknown and does not revoke the session.
  EXPECT_EQ(rotate("unknown", "x").kind, auth::Rotation::Kind::unknown);
  EXPECT_TRUE(session_alive());
}

TEST_F(RefreshRotation, ASpentTokenWorksAgainWhileItsSuccessorIsUnusedHoweverLate) {
  ASSERT_EQ(rotate("t0", "t1").kind, auth::Rotation::Kind::rotated);
  // The answer carrying t1 was lost; the client comes back with t0 a day later.
  now += 24 * 3600 * 1000;
  // t0 is accepted again a day later because t1 was never presented; elapsed time alone does not
  // make a spent token reuse.
  EXPECT_EQ(rotate("t0", "t1b").kind, auth::Rotation::Kind::rotated);
  EXPECT_EQ(rotate("t1b", "t2").kind, auth::Rotation::Kind::rotated);
  EXPECT_TRUE(session_alive());
}

TEST_F(RefreshRotation, AnOlderGenerationAfterItsSuccessorWasUsedRevokesTheSession) {
  ASSERT_EQ(rotate("t0", "t1").kind, auth::Rotation::Kind::rotated);
  ASSERT_EQ(rotate("t1", "t2").kind, auth::Rotation::Kind::rotated);  // t1 was used: t0 is two behind
  // t0 is now two generations behind a used token, so it counts as reuse and revokes the whole
  // session. t2 then gives unknown because its session is gone.
  EXPECT_EQ(rotate("t0", "x").kind, auth::Rotation::Kind::reused);
  EXPECT_FALSE(session_alive());
  EXPECT_EQ(rotate("t2", "t3").kind, auth::Rotation::Kind::unknown);
}

TEST_F(RefreshRotation, RacingSiblingsBothStaySignedInUntilOneBranchMovesTwoAhead) {
  ASSERT_EQ(rotate("t0", "a1").kind, auth::Rotation::Kind::rotated);
  // Both rotations from t0 succeed, so two racing requests each get a working successor.
  ASSERT_EQ(rotate("t0", "b1").kind, auth::Rotation::Kind::rotated);  // the race: both callers got a token
  ASSERT_EQ(rotate("a1", "a2").kind, auth::Rotation::Kind::rotated);  // one branch moved on
  // b1 is one generation behind and a2 is unused: still a race, not reuse.
  ASSERT_EQ(rotate("b1", "b2").kind, auth::Rotation::Kind::rotated);
  ASSERT_EQ(rotate("a2", "a3").kind, auth::Rotation::Kind::rotated);  // generation 2 used
  // Once generation 2 has been used, presenting generation 1 is reuse, whichever branch it came
  // from.
  EXPECT_EQ(rotate("a1", "x").kind, auth::Rotation::Kind::reused);    // generation 1 after that
  EXPECT_FALSE(session_alive());
}

TEST_F(RefreshRotation, AnExpiredSessionDoesNotRotate) {
  // session-2 expires at now + 5 ms. At now + 10 its token gives unknown, not a separate expired
  // result.
  store->add_session("user-1", {"session-2", auth::token_hash("s0"), now + 5}, now);
  now += 10;
  EXPECT_EQ(rotate("s0", "s1").kind, auth::Rotation::Kind::unknown);
}

}  // namespace
}  // namespace vexa::server
