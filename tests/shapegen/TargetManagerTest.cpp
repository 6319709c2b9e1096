// The process-wide target manager: one instance, preloading, loading with
// the shape file "target.out", removal and the composition check.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "shapegen/AbstractTarget.h"
#include "shapegen/TargetManager.h"
#include "tests/util/TestUtil.h"

namespace {

// Each test starts without an instance, works in a fresh folder (LoadTarget
// writes into the working directory) and leaves no instance behind.
class TargetManagerTest : public ::testing::Test {
protected:
    // The instance is process-wide and may survive from another test, hence the Kill before
    // anything else. The old working directory is recorded before it is changed.
    void SetUp() override
    {
        TargetManager::Kill();
        char buf[4096];
        ASSERT_NE(::getcwd(buf, sizeof(buf)), nullptr);
        home = buf;
        ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    }
    void TearDown() override
    {
        TargetManager::Kill();
        // The process leaves the temporary folder here, before the fixture's members, and with
        // them the folder object, are destroyed.
        EXPECT_EQ(::chdir(home.c_str()), 0);
    }

    // Captures stderr around the call so that refused preloads stay quiet. Callers that care about
    // the message pass err; with null it is dropped.
    bool Preload(const Vect3<double>& minn, const Vect3<double>& maxx, NearfieldMethod method,
                 const std::string& receipt, std::string* err = nullptr)
    {
        testutil::CaptureStream capture(2);
        const bool ok = TargetManager::GetInstance()->PreloadTarget(minn, maxx, method, receipt);
        if (err) *err = capture.Text();
        return ok;
    }
    // The returned pointer is the manager's current target, released by Kill, so tests must not
    // delete it.
    AbstractTarget* Load(std::string* err = nullptr)
    {
        testutil::CaptureStream capture(2);
        AbstractTarget* t = TargetManager::GetInstance()->LoadTarget();
        if (err) *err = capture.Text();
        return t;
    }

    const Vect3<double> lo{-10, -10, -10}, hi{10, 10, 10};
    testutil::TempDir dir;
    std::string home;
};

TEST_F(TargetManagerTest, OneInstanceUntilKilledThenAFreshOne)
{
    TargetManager* m = TargetManager::GetInstance();
    EXPECT_EQ(TargetManager::GetInstance(), m);
    EXPECT_TRUE(m->Ioshp());
    EXPECT_EQ(m->CashedDx(), Vect3<double>(0, 0, 0));
    EXPECT_EQ(m->GetCurrentTarget(), nullptr);

    // Both settings are moved off their defaults so that a new instance can be recognised by its
    // state. Comparing addresses would prove nothing, as the memory may be reused.
    m->Ioshp() = false;
    m->CashedDx().Set(0.5, 0.5, 0.5);
    ASSERT_TRUE(Preload(lo, hi, NearfieldMethodNo, "Ellipsoid(z,1,1,1,0)"));
    TargetManager::Kill(); // releases the target as well
    TargetManager::Kill(); // without an instance: nothing

    TargetManager* fresh = TargetManager::GetInstance();
    EXPECT_TRUE(fresh->Ioshp());
    EXPECT_EQ(fresh->CashedDx(), Vect3<double>(0, 0, 0));
    EXPECT_EQ(fresh->GetCurrentTarget(), nullptr);
}

TEST_F(TargetManagerTest, LoadBuildsCompletesAndWritesTheShapeFile)
{
    ASSERT_TRUE(Preload(lo, hi, NearfieldMethodNo, "Ellipsoid(z,1,1,1,0)"));
    AbstractTarget* current = TargetManager::GetInstance()->GetCurrentTarget();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->Receipt(), "Ellipsoid(z,1,1,1,0)");

    AbstractTarget* t = Load();
    ASSERT_EQ(t, current);
    // A ball of radius 1 holds the origin and its six neighbours, 7 points in a 3 x 3 x 3 box. The
    // lower corner -1 is moved to 1, a shift of 2, which appears with opposite sign in the offset.
    EXPECT_EQ(t->Nat0(), 7u);
    EXPECT_EQ(t->Nat(), 27u);
    EXPECT_EQ(t->X0(), Vect3<double>(-2, -2, -2));
    // Written after completion: points in the 1-based box, the shift as offset.
    EXPECT_TRUE(testutil::MatchesGolden(testutil::ReadFile("target.out"), "target/manager_ball.out"));
}

TEST_F(TargetManagerTest, NoShapeFileWhenSwitchedOff)
{
    // Must be switched off before Load, which is where the file is written.
    TargetManager::GetInstance()->Ioshp() = false;
    ASSERT_TRUE(Preload(lo, hi, NearfieldMethodNo, "Ellipsoid(z,1,1,1,0)"));
    ASSERT_NE(Load(), nullptr);
    EXPECT_FALSE(testutil::FileExists("target.out"));
}

TEST_F(TargetManagerTest, AShapeFileThatCannotBeWrittenLeavesTheResultAlone)
{
    // Opening a directory for writing fails even for a privileged user, which a file with
    // restricted permissions would not guarantee.
    ASSERT_EQ(::mkdir("target.out", 0755), 0); // a folder in the file's place
    ASSERT_TRUE(Preload(lo, hi, NearfieldMethodNo, "Ellipsoid(z,1,1,1,0)"));
    std::string err;
    EXPECT_NE(Load(&err), nullptr);
    // Searched for within the output and not compared whole, so other messages from the load do
    // not matter.
    EXPECT_NE(err.find("AbstractTarget::Save. Cannot open file target.out: Is a directory.\n"), std::string::npos)
        << err;
}

TEST_F(TargetManagerTest, WrongLimitsRefuseThePreloadAndTheLoad)
{
    std::string err;
    // The x limits are both 5, leaving no extent along that axis.
    EXPECT_FALSE(
        Preload(Vect3<double>(5, -10, -10), Vect3<double>(5, 10, 10), NearfieldMethodNo, "Ellipsoid(z,1,1,1,0)", &err));
    EXPECT_EQ(err, "ConstructTarget::FromString. Constructor detected wrong limits.\n");
    ASSERT_NE(TargetManager::GetInstance()->GetCurrentTarget(), nullptr);

    EXPECT_EQ(Load(&err), nullptr);
    // The build complains first and the manager then adds its own line, so the order of the two
    // messages is part of the check.
    EXPECT_EQ(err, "Constructor::Build. Invalid constructor or status.\n"
                   "TargetManager::LoadTarget. Cannot load target.\n");
    EXPECT_FALSE(testutil::FileExists("target.out"));
    // The refused target stays current until removed.
    EXPECT_NE(TargetManager::GetInstance()->GetCurrentTarget(), nullptr);
    TargetManager::GetInstance()->RemoveTarget();
    EXPECT_EQ(TargetManager::GetInstance()->GetCurrentTarget(), nullptr);
}

// For these two methods the preload succeeds without using the description, which is why the
// receipt is empty and nothing is printed. A later load then fails for lack of a valid
// construction.
TEST_F(TargetManagerTest, NearFieldRunsGetAnEmptyTargetThatIsNotBuilt)
{
    for (NearfieldMethod method : {NearfieldMethodPrepare, NearfieldMethodDo}) {
        std::string err;
        EXPECT_TRUE(Preload(lo, hi, method, "Ellipsoid(z,1,1,1,0)", &err)) << method;
        EXPECT_EQ(err, "");
        AbstractTarget* t = TargetManager::GetInstance()->GetCurrentTarget();
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->Receipt().empty());

        EXPECT_EQ(Load(&err), nullptr);
        EXPECT_EQ(err, "Constructor::Build. Invalid constructor or status.\n"
                       "TargetManager::LoadTarget. Cannot load target.\n");
        // Clears the target so that the second method starts without one.
        TargetManager::GetInstance()->RemoveTarget();
    }
}

TEST_F(TargetManagerTest, WithoutATargetNothingIsLoadedOrAgreed)
{
    TargetManager* m = TargetManager::GetInstance();
    m->RemoveTarget(); // nothing to remove
    std::string err;
    EXPECT_EQ(Load(&err), nullptr);
    // Only the manager's line appears: with no target there is no build to complain.
    EXPECT_EQ(err, "TargetManager::LoadTarget. Cannot load target.\n");
    EXPECT_FALSE(m->AnalyzeNcomp(0));
}

TEST_F(TargetManagerTest, CompositionCountAgreesOnlyWithWhatTheConsumerSet)
{
    ASSERT_TRUE(Preload(lo, hi, NearfieldMethodNo, "Ellipsoid(z,1,1,1,0)"));
    ASSERT_NE(Load(), nullptr);
    TargetManager* m = TargetManager::GetInstance();
    EXPECT_FALSE(m->AnalyzeNcomp(3)) << "ncomp is 0 until the consumer sets it";
    m->GetCurrentTarget()->Ncomp() = 3;
    EXPECT_TRUE(m->AnalyzeNcomp(3));
    // Tried on both sides of 3, so a check that accepted smaller or larger counts would fail.
    EXPECT_FALSE(m->AnalyzeNcomp(2));
    EXPECT_FALSE(m->AnalyzeNcomp(4));
}

} // namespace
