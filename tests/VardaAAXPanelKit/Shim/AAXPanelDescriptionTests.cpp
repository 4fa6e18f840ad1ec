// The description inside one image: what a collection that refuses its package group, or a host
// whose feature query fails, gets back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>

#include "VardaAAXPanelKit/Shim/SDK/AAX_ACF.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX_Tasks.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX_Trace.h"

namespace {

// The sink is a plain function with no context argument, so what it records has to live in
// globals.
std::mutex gDescriptionTraceMutex;
std::vector<std::string> gDescriptionTraces;

void RecordDescriptionTrace(std::int32_t priority, const char* message) {
  std::lock_guard guard(gDescriptionTraceMutex);
  // Each entry is the priority, a space and the message, which is the form the pattern below
  // expects.
  gDescriptionTraces.push_back(std::to_string(priority) + " " + message);
}

// Fails the query and sets info to null, so the description has no feature properties to read.
class FailingFeatureHost final : public AAX_IDescriptionHost {
 public:
  AAX_Result AcquireFeatureProperties(AAX_CTypeID, AAX_IFeatureInfo** info) override {
    *info = nullptr;
    return AAX_ERROR_UNIMPLEMENTED;
  }
};

class AAXPanelDescriptionTest : public testing::Test {
 protected:
  void SetUp() override {
    gDescriptionTraces.clear();
    AAX_SetTraceSink(&RecordDescriptionTrace);
  }
  // Removes the sink so that traces from later tests are not recorded here.
  void TearDown() override { AAX_SetTraceSink(nullptr); }
};

TEST_F(AAXPanelDescriptionTest, ANullCollectionIsRefusedWithoutATrace) {
  EXPECT_EQ(GetEffectDescriptions(nullptr), AAX_ERROR_NULL_OBJECT);
  EXPECT_TRUE(gDescriptionTraces.empty());
}

TEST_F(AAXPanelDescriptionTest, ARefusedPackageGroupIsCapturedAndBecomesTheResult) {
  // The collection is told to answer the package group with an error, while the rest of the
  // description can go through.
  AAX_CCollection collection(nullptr, AAX_CCollectionFaults{{}, AAX_ERROR_INVALID_ARGUMENT});
  EXPECT_EQ(GetEffectDescriptions(&collection), AAX_ERROR_INVALID_ARGUMENT);
  ASSERT_EQ(gDescriptionTraces.size(), 1u);
  // -20043 is the value of AAX_ERROR_INVALID_ARGUMENT. The source line is matched as any number,
  // so edits to that file do not break the test.
  EXPECT_THAT(gDescriptionTraces[0], testing::MatchesRegex("134217728 .*AAXPanelDescription.cpp line [0-9]+ "
                                                           "\\(DescribeCollection\\) exception caught: AAX_Result "
                                                           "-20043 \\(captured\\)"));
  // The captured error does not stop the description: the effect and manufacturer are still added,
  // and the error is returned at the end.
  ASSERT_EQ(collection.Effects().size(), 1u);
  EXPECT_EQ(collection.ManufacturerName(), "Varda Co");
}

TEST_F(AAXPanelDescriptionTest, AFailedFeatureQueryDescribesTheInsertTwinOnly) {
  FailingFeatureHost host;
  AAX_CCollection collection(&host);
  // A failed query only narrows what is described. The result is still success and nothing is
  // traced.
  EXPECT_EQ(GetEffectDescriptions(&collection), AAX_SUCCESS);
  ASSERT_EQ(collection.Effects().size(), 1u);
  EXPECT_EQ(collection.Effects()[0].id, "com.varda-co.aax.orvin2panel.insert");
  EXPECT_TRUE(gDescriptionTraces.empty());
}

TEST_F(AAXPanelDescriptionTest, TheClassFactoryHandsOutTheDescribedCreators) {
  AAX_CCollection collection;
  // The order matters: registering fills the collection, the component call then yields the effect
  // id, and the class factory needs that id.
  ASSERT_EQ(ACFRegisterPlugin(&collection), AAX_SUCCESS);
  const char* effectID = nullptr;
  ASSERT_EQ(ACFRegisterComponent(&collection, 0, &effectID), AAX_SUCCESS);
  EXPECT_STREQ(effectID, "com.varda-co.aax.orvin2panel.insert");
  // One effect is described, so index 1 is the first past the end.
  EXPECT_EQ(ACFRegisterComponent(&collection, 1, &effectID), AAX_ERROR_INVALID_ARGUMENT);
  AAX_CProcPtr create = nullptr;
  ASSERT_EQ(ACFGetClassFactory(&collection, effectID, AAX_ProcPtrID_Create_TaskAgent, &create), AAX_SUCCESS);
  // Fetching a creator does not hold the module. Only a live object does, so the answer changes
  // after create and changes back after the delete.
  EXPECT_EQ(ACFCanUnloadNow(), AAX_SUCCESS);
  auto* agent = static_cast<AAX_CTaskAgent*>(create());
  EXPECT_NE(ACFCanUnloadNow(), AAX_SUCCESS);
  delete agent;
  EXPECT_EQ(ACFCanUnloadNow(), AAX_SUCCESS);
  EXPECT_EQ(ACFGetClassFactory(&collection, effectID, 4, &create), AAX_ERROR_UNIMPLEMENTED);
}

}  // namespace
