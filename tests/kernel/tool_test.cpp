#include "kernel/class_registry.h"
#include "kernel/models/element_model.h"
#include "kernel/models/system_register.h"
#include "kernel/recursor.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/type_elements.h"
#include "platform/core/date_time.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <QEventLoop>

namespace kib {
namespace {

using testing::ElementsAre;

/// Its output is the input's name with a suffix.
class TSuffixTool : public TTool {
    KIB_CLASS(TSuffixTool, TTool)

public:
    void DoIt() override
    {
        visited.append(GetInput()->GetName());
        SetOutput(AddNamed<TOwnerElement>(GetInput()->GetName() + FSuffix));
    }
    void HandleMessage(TZarnoMessage& message, bool& handled) override
    {
        Inherited::HandleMessage(message, handled);
        if (onMessage)
            onMessage(message.FMessage);
    }

    QString FSuffix;
    QStringList visited;
    std::function<void(int)> onMessage;
};

KIB_PUBLISH(TSuffixTool, "Tests")
{
    p.Field("Suffix", &TSuffixTool::FSuffix);
}

struct Tools : testing::Test, test::TestWorld {
    Tools() { RegisterZarnoClasses<TSuffixTool>(); }

    TToolModel* AddModel(TToolModel& parent, const char* name, const char* className)
    {
        TToolModel* model = parent.NewToolName(name);
        model->FElementClassName = className;
        return model;
    }

    TTechnology* main = world->GetMainTool();
};

TEST_F(Tools, ModelBuildsAndRunsASequence)
{
    auto* model = world->GetSysReg()->AddNamed<TToolModel>("SEQ");
    model->FElementClassName = "TSeqTechnology";
    TToolModel* first = AddModel(*model, "first", "TSuffixTool");
    first->GetModelProperties()->SetPropertyStringByName("Suffix", "-a");
    AddModel(*model, "unknown", "TNic");
    AddModel(*model, "plain", "TEntity");
    TPropertyModel* linked = AddModel(*model, "second", "TSuffixTool")->NewPropertyName("Suffix");
    linked->FLinkOnly = true;
    linked->NewSourceLink(first->GetLastPropertyModel());

    auto* sequence = As<TSeqTechnology>(main->CreateToolByModel(model));
    sequence->SetInput(model);
    sequence->DoIt();
    EXPECT_EQ(sequence->GetOutput()->GetName(), "SEQ-a-a");
    EXPECT_EQ(sequence->GetActiveToolIndex(), 1);
    EXPECT_THAT(prompt.ProtocolLines(), ElementsAre("Unknown class: TNic", "Class: TEntity is not a Tool"));

    sequence->GetTool(0)->SetPropertyStringByName("Suffix", "-b");
    sequence->DestroyDynamicPart();
    EXPECT_TRUE(sequence->NoTools());
    EXPECT_EQ(first->GetLastPropertyModel()->FValue, "-b");
}

TEST_F(Tools, QuittingToolIsFreedAndItsLaterMessagesAreDropped)
{
    const Ref<TTool> tool = main->CreateTool("TSuffixTool", "t");
    tool->PostMsg(tm_QuitTask, tool);
    DispatchMessages();
    EXPECT_TRUE(tool.Expired());

    TTool* other = main->CreateTool("TSuffixTool", "u");
    main->PostMsg(500, other);
    other->PostMsg(501);
    other->Free();
    EXPECT_THAT(Codes(), ElementsAre(tm_EndTask, 501));
}

TEST_F(Tools, QueueKeepsOrderInNestedLoopsAndOutlivesAnError)
{
    auto* tool = main->GetTools()->Add<TSuffixTool>();
    QEventLoop outer;
    QEventLoop modal;
    std::vector<int> order;
    tool->onMessage = [&](int code) {
        order.push_back(code);
        if (code == 200) {
            modal.exec();
            outer.quit();
        } else if (code == 201) {
            throw Error("nelze uložit");
        } else {
            modal.quit();
        }
    };
    for (const int code : {200, 201, 202})
        main->PostMsg(code, tool);
    ClearReportedFailure();
    outer.exec();
    EXPECT_THAT(order, ElementsAre(200, 201, 202));
    EXPECT_THAT(prompt.Texts(), ElementsAre("World Level Error :nelze uložit"));
    EXPECT_TRUE(FailureReported());
}

TEST_F(Tools, MessageTakesItsDataAlongOnlyWhenToldTo)
{
    const auto data = New<TElement>();
    main->PostMsg(300, nullptr, data);
    DispatchMessages();
    ASSERT_TRUE(data);

    auto message = New<TZarnoMessage>(0, main, nullptr, data.Get());
    message->FKillData = true;
    message.Release()->SetPropertyLongIntByName("PostIt", 301);
    UnregisterWorld(world);
    EXPECT_THAT(Codes(), ElementsAre(300));
    EXPECT_FALSE(data);
}

TEST_F(Tools, AMessageIsStampedWithTheLocalTime)
{
    const TDateTime before = FromQDateTime(QDateTime::currentDateTime());
    const auto message = New<TZarnoMessage>(0, main);
    const TDateTime after = FromQDateTime(QDateTime::currentDateTime());
    constexpr TDateTime kMillisecond = 1.0 / kMillisecondsPerDay;
    EXPECT_GE(message->FTime, before - kMillisecond);
    EXPECT_LE(message->FTime, after + kMillisecond);
}

TEST_F(Tools, OnlyProgressGetsThroughWhileTheModelMustNotChange)
{
    TTool* tool = main->CreateTool("TTool", "t");
    main->PostMsg(400);
    {
        const ProgressOnlyScope progressOnly;
        ProgressScope progress(*tool, "práce", 10);
        progress.Step();
    }
    EXPECT_THAT(Codes(), ElementsAre(tm_StartProgress, tm_Progress, tm_EndProgress, 400));
}

TEST_F(Tools, AProgressRunOpenedWithinAnotherIsOneOfItsPhases)
{
    TTool* tool = main->CreateTool("TTool", "t");
    {
        ProgressScope whole(*tool, "práce", 0);
        {
            ProgressScope phase(*tool, "krok", 5);
            phase.Step();
        }
        EXPECT_TRUE(tool->InProgress());
        tool->SetProgressText("dál");
    }
    EXPECT_FALSE(tool->InProgress());
    EXPECT_THAT(Codes(),
                ElementsAre(tm_StartProgress, tm_MaxProgress, tm_Progress, tm_ProgressText, tm_EndProgress));
}

TEST_F(Tools, BusyToolCallsBackWhenTheQuietMomentCanCome)
{
    TTool* tool = main->CreateTool("TTool", "t");
    tool->SetHighActivity(true);
    tool->SetHighActivity(false);
    tool->SetHighActivity(true);
    EXPECT_FALSE(main->ReadyForZeroActivity());
    tool->SetHighActivity(false);
    EXPECT_THAT(Codes(), ElementsAre(tm_AutoSaveTime));
}

TEST_F(Tools, RecursorVisitsBeforeAndAfter)
{
    const auto root = New<TOwnerEntity>();
    root->SetName("r");
    root->AddNamed<TOwnerEntity>("a")->AddNamed<TOwnerElement>("b");
    root->AddNamed<TOwnerElement>("c");
    const auto walk = New<TRecursorWithTools>();
    auto* before = walk->Add<TSuffixTool>();
    auto* after = walk->Add<TSuffixTool>();
    walk->FBeforeTool = before;
    walk->FAfterTool = after;
    walk->SetInput(root);
    walk->DoIt();
    EXPECT_EQ(before->visited.join(""), "rabc");
    EXPECT_EQ(after->visited.join(""), "bacr");
}

TEST_F(Tools, ClassModelsArrangeThemselvesByInheritance)
{
    TRegisterClassModels* models = world->GetSysReg()->GetClassModels();
    for (const char* name : {"TTool", "TEntity", "TSeqTechnology"})
        models->SetNewClassName(name);
    EXPECT_EQ(models->GetItem(0)->GetItem(0)->GetItem(0)->GetName(), "TSeqTechnology");
    models->SetFindClassName("TTechnology");
    EXPECT_EQ(models->GetActualClassName(), "TTool");
    models->SetFindClassName("TNameElement");
    EXPECT_EQ(models->FError, 1);
    models->SetNewClassName("TNic");
    EXPECT_EQ(models->FError, 2);
    EXPECT_EQ(models->GetActualClassName(), "NIL");
}

} // namespace
} // namespace kib
