// The keys of a record form as a clerk types them on a real X server: Space held on "Novo", Return held through
// the fields, on a button and on a box's answer, Alt letters while a record is typed, the pages hidden while it is
// typed, which no key reaches, and Esc on a detail page.
#include "core/menu/FeatureRegistry.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/RecordForm.h"
#include "framework/testing/x11/Focus.h"
#include "framework/testing/x11/XServer.h"
#include "framework/ui/Accelerators.h"
#include "framework/ui/TypeAhead.h"
#include "framework/forms/SearchPages.h"
#include "framework/ui/DBGrid.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;
using State = fw::data::ClientDataset::State;

namespace {

using fw::testing::hasTheFocus;

// Whether every key typed so far has reached `window`.
bool allTypedSoFarReached(QWidget* window)
{
    fw::testing::XKeyboard keyboard;
    return fw::testing::allTypedSoFarReached(window, keyboard);
}

// Rejects every dialog but the form that opens over it (a search a form's Novo opens, say), noting each.
class OtherDialogsClosed : public QObject {
public:
    explicit OtherDialogsClosed(QWidget* form) : form_(form)
    {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (modal && modal != form_) modal->done(QDialog::Rejected);
        });
        timer->start(20);
    }

private:
    QWidget* form_;
};

// A window manager as on a clerk's desktop: openbox, which gives a new window the focus and gives it back to the
// window before when that one closes. Stopped with the object.
class Openbox {
public:
    Openbox()
    {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(ready[1], STDOUT_FILENO);  // where the command it runs once it manages the screen writes
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDERR_FILENO);
            execlp("openbox", "openbox", "--sm-disable", "--startup", "echo managing", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        output_ = ready[0];
        if (pid_ < 0) return;
        setpgid(pid_, pid_);
        // Its own notes come on the same output, before.
        std::string line;
        pollfd wait{output_, POLLIN, 0};
        char c = 0;
        while (!managing_ && poll(&wait, 1, 20000) > 0 && read(output_, &c, 1) == 1) {
            if (c != '\n') line += c;
            else managing_ = std::exchange(line, {}) == "managing";
        }
    }
    ~Openbox()
    {
        if (pid_ > 0) {
            kill(-pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) close(output_);
    }
    Openbox(const Openbox&) = delete;
    Openbox& operator=(const Openbox&) = delete;
    bool managing() const { return managing_; }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    bool managing_ = false;
};

// Qt looks for the accessibility bus once in a program's life, so a test with an accessibility client of its own
// runs in a program of its own: ctest runs each so. Where a client ran before in this program (the program run
// whole), the test is run again alone, in a program started for it, and its result is that program's. True there.
bool ranInAProgramOfItsOwn()
{
    if (!fw::testing::AccessibilityClient::oneStartedBefore()) return false;
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::printf("an accessibility client ran before in this program: %s.%s runs alone\n", test->test_suite_name(),
                test->name());
    std::fflush(stdout);
    QProcess alone;
    alone.setProcessChannelMode(QProcess::ForwardedChannels);
    alone.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_filter="_s + QString::fromLatin1(test->test_suite_name()) + u'.' + QString::fromLatin1(test->name())});
    const bool finished = alone.waitForStarted() && alone.waitForFinished(-1);
    EXPECT_TRUE(finished && alone.exitStatus() == QProcess::NormalExit && alone.exitCode() == 0)
        << "alone, in a program of its own, it failed";
    return true;
}

using Client = std::optional<fw::testing::AccessibilityClient::Listens>;

// The repeat rates a clerk's keyboard may have: the repeat delay and interval, in milliseconds.
constexpr std::pair<int, int> kRepeatRates[] = {{150, 30}, {660, 25}};

class RecordFormKeysOnX : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::AnoTrabalho = u"2024"_s;
        core::AnoDivida1 = u"2018"_s;
    }
    // The form shown as the clerk sees it, active with the X server's focus.
    static bool showWithTheFocus(QWidget& form)
    {
        form.show();
        form.activateWindow();
        return QTest::qWaitFor([&] { return hasTheFocus(&form); }, 5000);
    }
    static QLineEdit* focusedEdit() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }

    // A name typed on "Novo" in one burst behind Space, held (Space down, the name, Space up) or tapped ("space s i l v
    // a", typed at once, a key each 0 ms or a key event each millisecond), with an accessibility client listening: the
    // keys behind Space wait while the client answers for its press and for its release, and the whole name reaches
    // the new row's field in the order typed, its first letter too, in every round. Qt looks for the accessibility bus
    // once in a program's life: each client has a test of its own.
    void aNameTypedWhileSpaceIsDownOnNovo(fw::testing::AccessibilityClient::Listens listens)
    {
        if (ranInAProgramOfItsOwn()) return;
        fw::testing::AccessibilityClient client(listens);
        ASSERT_TRUE(client.started());
        const struct {
            const char* how;
            int pauseMs;  // < 0: typed at once
            bool eachEvent;
        } typings[] = {{"Space held, typed at once", -1, false},
                       {"Space tapped, typed at once", -1, false},
                       {"Space tapped, a key each 0 ms", 0, false},
                       {"Space tapped, a key event each 1 ms", 1, true}};
        QStringList typed;
        for (const auto& typing : typings)
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE(testing::Message() << typing.how << ", round " << round);
            std::unique_ptr<QDialog> window(core::FeatureRegistry::create(u"TFrm_Contribuintes"_s, nullptr));
            auto* form = qobject_cast<fw::forms::RecordForm*>(window.get());
            ASSERT_NE(form, nullptr);
            fw::ui::TypeAhead opened(nullptr);  // as the menu opens it: a command that follows its window
            ASSERT_TRUE(opened.showModal(form));
            ASSERT_TRUE(QTest::qWaitFor([&] { return hasTheFocus(form); }, 5000));
            ASSERT_TRUE(QTest::qWaitFor([] { return fw::testing::AccessibilityClient::programListens(); }, 20000));
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form->Botao_Novo; }, 5000));
            int clicks = 0;
            QObject::connect(form->Botao_Novo, &QPushButton::clicked, form, [&] { ++clicks; });
            fw::testing::XKeyboard keyboard;
            std::jthread typist;
            if (typing.pauseMs >= 0) {
                typist = std::jthread([typing] {
                    if (typing.eachEvent) fw::testing::XKeyboard().typeEventByEvent(u" silva"_s, typing.pauseMs);
                    else fw::testing::XKeyboard().typeKeyByKey(u" silva"_s, typing.pauseMs);
                });
            } else if (QString::fromLatin1(typing.how).contains(u"held"_s)) {
                keyboard.press(u" "_s);
                keyboard.type(u"silva"_s);
                keyboard.release(u" "_s);
            } else {
                keyboard.type(u" silva"_s);
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return form->cdsDados()->state() == State::Insert; }, 10000));
            ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }, 5000));
            auto* first = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            // The marker of all typed so far goes after the name's last key: a typist a loaded machine kept waiting
            // may not have typed it yet.
            if (typist.joinable()) typist.join();
            EXPECT_TRUE(allTypedSoFarReached(form));
            EXPECT_EQ(clicks, 1);
            EXPECT_EQ(first->text().toUpper(), u"SILVA"_s);
            typed << first->text().toUpper();
            messages.answer(true);
            form->Botao_Cancelar->click();
        }
        std::printf("names typed: %s\n", qPrintable(typed.join(u' ')));
    }

    // Return held from the first field of a new taxpayer, at each repeat rate, with the client given listening
    // (none: no client) and openbox managing the windows, pressed there or while another program's window had the
    // focus (the focus coming back to the field while it is held): it moves the focus field by field and stops on
    // "Salvar", which it never clicks, in every round. A held key never saves a row the clerk did not mean to save
    // yet.
    void returnHeldThroughTheFieldsStopsOnSalvar(Client listens)
    {
        if (listens && ranInAProgramOfItsOwn()) return;
        const Openbox openbox;
        ASSERT_TRUE(openbox.managing());
        std::optional<fw::testing::AccessibilityClient> client;
        if (listens) {
            client.emplace(*listens);
            ASSERT_TRUE(client->started());
        }
        for (const auto [delayMs, intervalMs] : kRepeatRates) {
            const fw::testing::KeyboardRepeat rate(delayMs, intervalMs);
            int unclicked = 0;
            constexpr int kRounds = 4;
            for (int round = 0; round < kRounds; ++round) {
                const bool pressedElsewhere = round % 2 == 1;
                SCOPED_TRACE(testing::Message() << "repeat rate " << delayMs << "/" << intervalMs << ", round " << round
                                                << (pressedElsewhere ? ", pressed while another program's window had the focus" : ""));
                messages.clear();
                std::unique_ptr<QDialog> window(core::FeatureRegistry::create(u"TFrm_Contribuintes"_s, nullptr));
                auto* form = qobject_cast<fw::forms::RecordForm*>(window.get());
                ASSERT_NE(form, nullptr);
                fw::ui::TypeAhead opened(nullptr);  // as the menu opens it
                ASSERT_TRUE(opened.showModal(form));
                ASSERT_TRUE(QTest::qWaitFor([&] { return hasTheFocus(form); }, 5000));
                if (listens)
                    ASSERT_TRUE(QTest::qWaitFor([] { return fw::testing::AccessibilityClient::programListens(); }, 20000));
                form->Botao_Novo->click();
                ASSERT_TRUE(QTest::qWaitFor([&] { return focusedEdit() && focusedEdit()->objectName() == u"C1J"_s; }, 5000));
                int saves = 0;
                QObject::connect(form->Botao_Salvar, &QPushButton::clicked, form, [&] { ++saves; });
                fw::testing::XKeyboard keyboard;
                if (pressedElsewhere) {
                    fw::testing::OtherProgramWindow other;  // openbox gives it the focus
                    ASSERT_TRUE(QTest::qWaitFor([&] { return !hasTheFocus(form); }, 5000));
                    keyboard.press(u"Return"_s);
                    QTest::qWait(50);
                    other.close();  // openbox gives the focus back to the form
                    ASSERT_TRUE(QTest::qWaitFor([&] { return hasTheFocus(form); }, 5000));
                } else {
                    keyboard.press(u"Return"_s);
                }
                QTest::qWait(2500);
                keyboard.release(u"Return"_s);
                EXPECT_TRUE(allTypedSoFarReached(form));
                EXPECT_EQ(saves, 0);
                EXPECT_EQ(messages.texts(), QStringList{});
                EXPECT_EQ(form->cdsDados()->state(), State::Insert);
                EXPECT_EQ(QApplication::focusWidget(), form->Botao_Salvar)
                    << "the focus on " << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "none");
                if (saves == 0 && QApplication::focusWidget() == form->Botao_Salvar) ++unclicked;
                messages.answer(true);
                form->Botao_Cancelar->click();
            }
            std::printf("repeat rate %d/%d: stopped on Salvar unclicked in %d of %d rounds (half of them pressed "
                        "while another program's window had the focus)\n", delayMs, intervalMs, unclicked, kRounds);
        }
    }
};

// Space held down on "Novo" until it repeats, whatever the keyboard's repeat delay, starts one insert at its
// release, and the keys typed after reach the new row's field.
TEST_F(RecordFormKeysOnX, SpaceHeldOnNovoInsertsOnceAndTheKeysAfterReachTheRow)
{
    for (const int delayMs : {150, 250, 660}) {
        SCOPED_TRACE(testing::Message() << "repeat delay " << delayMs << " ms");
        const fw::testing::KeyboardRepeat rate(delayMs, 33);
        std::unique_ptr<QDialog> window(core::FeatureRegistry::create(u"TFrm_Contribuintes"_s, nullptr));
        auto* form = qobject_cast<fw::forms::RecordForm*>(window.get());
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(showWithTheFocus(*form));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form->Botao_Novo; }, 5000));
        int clicks = 0;
        QObject::connect(form->Botao_Novo, &QPushButton::clicked, form, [&] { ++clicks; });
        fw::testing::XKeyboard keyboard;
        keyboard.press(u" "_s);
        QTest::qWait(1000);
        keyboard.release(u" "_s);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->cdsDados()->state() == State::Insert; }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return focusedEdit() != nullptr; }, 5000));
        QLineEdit* first = focusedEdit();
        keyboard.type(u"silva"_s);
        EXPECT_TRUE(allTypedSoFarReached(form));
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(first->text().toUpper(), u"SILVA"_s);
        form->Botao_Cancelar->click();
    }
}

TEST_F(RecordFormKeysOnX, ANameTypedWhileSpaceIsDownOnNovoReachesTheNewRowWithAScreenReader)
{
    aNameTypedWhileSpaceIsDownOnNovo(fw::testing::AccessibilityClient::Listens::WindowsAndKeys);
}

TEST_F(RecordFormKeysOnX, ANameTypedWhileSpaceIsDownOnNovoReachesTheNewRowWithAClientReadingEachKeysWindow)
{
    aNameTypedWhileSpaceIsDownOnNovo(fw::testing::AccessibilityClient::Listens::KeysAndTheirWindow);
}

TEST_F(RecordFormKeysOnX, ANameTypedWhileSpaceIsDownOnNovoReachesTheNewRowWithAClientListeningForWindows)
{
    aNameTypedWhileSpaceIsDownOnNovo(fw::testing::AccessibilityClient::Listens::Windows);
}

// Return held down on "Novo" (or "Alterar", a row shown) clicks it once: the row is typed from the field the click
// put the focus in, and the repeats run through no field; "silva" typed after lands there.
TEST_F(RecordFormKeysOnX, ReturnHeldOnNovoOrAlterarClicksItOnceAndTheFocusStaysInTheRowsFirstField)
{
    exec(u"INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO) VALUES (1, 'SOUZA', 'F')"_s);
    for (const auto [delayMs, intervalMs] : {std::pair{150, 30}, {660, 25}}) {
        for (const bool alterar : {false, true}) {
            SCOPED_TRACE(testing::Message() << (alterar ? "Alterar" : "Novo") << ", repeat delay " << delayMs << " ms");
            const fw::testing::KeyboardRepeat rate(delayMs, intervalMs);
            std::unique_ptr<QDialog> window(core::FeatureRegistry::create(u"TFrm_Contribuintes"_s, nullptr));
            auto* form = qobject_cast<fw::forms::RecordForm*>(window.get());
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(showWithTheFocus(*form));
            if (alterar) {  // the row highlighted on the search page is shown once the page is left
                form->PageControl1->setCurrentWidget(form->TabPesquisaS);
                form->PageControl1->setCurrentWidget(form->TabCadastro);
                form->Botao_Alterar->setFocus();
            }
            QPushButton* button = alterar ? form->Botao_Alterar : form->Botao_Novo;
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == button && button->isEnabled(); }, 5000));
            int clicks = 0;
            QObject::connect(button, &QPushButton::clicked, form, [&] { ++clicks; });
            QWidget* focusAfterClick = nullptr;
            QObject::connect(button, &QPushButton::clicked, form, [&] {
                QTimer::singleShot(0, form, [&] { focusAfterClick = QApplication::focusWidget(); });
            });
            fw::testing::XKeyboard keyboard;
            keyboard.press(u"Return"_s);
            QTest::qWait(delayMs + 700);
            keyboard.release(u"Return"_s);
            EXPECT_TRUE(allTypedSoFarReached(form));
            ASSERT_EQ(form->cdsDados()->state(), alterar ? State::Edit : State::Insert);
            EXPECT_EQ(clicks, 1);
            ASSERT_NE(focusAfterClick, nullptr);
            EXPECT_EQ(QApplication::focusWidget(), focusAfterClick)
                << "the focus on " << QApplication::focusWidget()->objectName().toStdString() << ", not on "
                << focusAfterClick->objectName().toStdString();
            auto* field = qobject_cast<QLineEdit*>(focusAfterClick);
            ASSERT_NE(field, nullptr);
            keyboard.type(u"silva"_s);
            EXPECT_TRUE(allTypedSoFarReached(form));
            EXPECT_EQ(field->text().toUpper(), u"SILVA"_s);
            messages.answer(true);
            form->Botao_Cancelar->click();
        }
    }
}

TEST_F(RecordFormKeysOnX, ReturnHeldThroughTheFieldsStopsOnSalvarUnclicked)
{
    returnHeldThroughTheFieldsStopsOnSalvar(std::nullopt);
}

TEST_F(RecordFormKeysOnX, ReturnHeldThroughTheFieldsStopsOnSalvarUnclickedWithAClientListeningForWindows)
{
    returnHeldThroughTheFieldsStopsOnSalvar(fw::testing::AccessibilityClient::Listens::Windows);
}

TEST_F(RecordFormKeysOnX, ReturnHeldThroughTheFieldsStopsOnSalvarUnclickedWithAScreenReader)
{
    returnHeldThroughTheFieldsStopsOnSalvar(fw::testing::AccessibilityClient::Listens::WindowsAndKeys);
}

TEST_F(RecordFormKeysOnX, ReturnHeldThroughTheFieldsStopsOnSalvarUnclickedWithAClientReadingEachKeysWindow)
{
    returnHeldThroughTheFieldsStopsOnSalvar(fw::testing::AccessibilityClient::Listens::KeysAndTheirWindow);
}

// Return pressed while another program's window has the focus, and held while that window closes and openbox gives
// the focus back to "Novo": the press the program never saw clicks nothing, and its repeats, a held key's, neither;
// the form stays as it was.
TEST_F(RecordFormKeysOnX, AReturnHeldBeforeTheFocusCameToNovoClicksNothing)
{
    const Openbox openbox;
    ASSERT_TRUE(openbox.managing());
    for (const auto [delayMs, intervalMs] : kRepeatRates) {
        const fw::testing::KeyboardRepeat rate(delayMs, intervalMs);
        int untouched = 0;
        constexpr int kRounds = 3;
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(testing::Message() << "repeat rate " << delayMs << "/" << intervalMs << ", round " << round);
            std::unique_ptr<QDialog> window(core::FeatureRegistry::create(u"TFrm_Contribuintes"_s, nullptr));
            auto* form = qobject_cast<fw::forms::RecordForm*>(window.get());
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(showWithTheFocus(*form));
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form->Botao_Novo; }, 5000));
            int clicks = 0;
            QObject::connect(form->Botao_Novo, &QPushButton::clicked, form, [&] { ++clicks; });
            fw::testing::XKeyboard keyboard;
            fw::testing::OtherProgramWindow other;  // openbox gives it the focus
            ASSERT_TRUE(QTest::qWaitFor([&] { return !hasTheFocus(form); }, 5000));
            keyboard.press(u"Return"_s);
            QTest::qWait(50);
            other.close();  // openbox gives the focus back to the form
            ASSERT_TRUE(QTest::qWaitFor([&] { return hasTheFocus(form); }, 5000));
            QTest::qWait(delayMs + 700);
            keyboard.release(u"Return"_s);
            EXPECT_TRUE(allTypedSoFarReached(form));
            EXPECT_EQ(clicks, 0);
            EXPECT_EQ(form->cdsDados()->state(), State::Browse);
            EXPECT_EQ(QApplication::focusWidget(), form->Botao_Novo);
            if (clicks == 0 && form->cdsDados()->state() == State::Browse) ++untouched;
            form->hide();
        }
        std::printf("repeat rate %d/%d: nothing clicked in %d of %d rounds\n", delayMs, intervalMs, untouched, kRounds);
    }
}

// Return held on "Não" of the delete question, with openbox managing the windows, answers it once in every round:
// the box closes, the row stays, and the repeats reach neither "Excluir" nor "Novo", where the focus is then, nor any
// other button of the form. Once the box closed another program's window takes the focus for longer than the program
// waits for it to come back (the application goes inactive), then closes, and openbox gives it back to the form
// while the key is still held.
class DeleteQuestionOnX : public RecordFormKeysOnX, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(DeleteQuestionOnX, ReturnHeldOnNaoAnswersOnceWithOpenbox)
{
    const auto [delayMs, intervalMs] = GetParam();
    const Openbox openbox;
    ASSERT_TRUE(openbox.managing());
    const fw::testing::KeyboardRepeat rate(delayMs, intervalMs);
    exec(u"INSERT INTO IGPM (MES, ANO, N_PERCENTUAL) VALUES ('01', '2022', 1)"_s);
    const auto recorder = fw::Messages::setSink(nullptr);  // the boxes as the clerk sees them
    int answeredOnce = 0;
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::unique_ptr<QDialog> window(core::FeatureRegistry::create(u"TFrm_IGPM"_s, nullptr));
        auto* form = qobject_cast<fw::forms::RecordForm*>(window.get());
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(showWithTheFocus(*form));
        form->PageControl1->setCurrentWidget(form->TabPesquisaS);  // the row shown once the page is left
        form->PageControl1->setCurrentWidget(form->TabCadastro);
        form->Botao_Excluir->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form->Botao_Excluir && form->Botao_Excluir->isEnabled(); }, 5000));
        QStringList clicked;
        for (QPushButton* button : {form->Botao_Novo, form->Botao_Salvar, form->Botao_Alterar, form->Botao_Cancelar,
                                    form->Botao_Excluir, form->Botao_Fechar})
            QObject::connect(button, &QPushButton::clicked, form, [&clicked, button] { clicked << button->text(); });
        QStringList asked;
        std::atomic<bool> onNao = false, closed = false;
        bool leftOpen = false;
        QElapsedTimer since;
        since.start();
        QTimer look;  // runs in the box's own loop too
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                closed = closed || onNao;
                return;
            }
            if (!box->property("seen").toBool()) {
                box->setProperty("seen", true);
                asked << box->text();
            }
            const auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
            if (hasTheFocus(box) && focused && focused->text() == u"&Não"_s) onNao = true;
            if (since.elapsed() > 15000) {  // no key answered it
                leftOpen = true;
                box->done(QDialog::Rejected);
            }
        });
        look.start(5);
        std::atomic<bool> typed = false;
        std::jthread clerk([&] {
            using namespace std::chrono;
            fw::testing::XKeyboard keyboard;
            keyboard.type(u"\r"_s);
            for (int waited = 0; !onNao && waited < 10000; waited += 5) std::this_thread::sleep_for(milliseconds(5));
            keyboard.press(u"Return"_s);
            for (int waited = 0; !closed && waited < 5000; waited += 5) std::this_thread::sleep_for(milliseconds(5));
            {
                fw::testing::OtherProgramWindow other;  // openbox gives it the focus
                // Longer than the window system waits for a window of the program to take the focus before it says
                // the program lost it.
                std::this_thread::sleep_for(milliseconds(700));
            }  // closed: openbox gives the focus back to the form
            std::this_thread::sleep_for(milliseconds(800));
            keyboard.release(u"Return"_s);
            typed = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return typed && !qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }, 20000));
        clerk.join();
        EXPECT_TRUE(closed);
        // Every repeat read before what was clicked is looked at: where openbox left the focus elsewhere, it is
        // given back to the form first.
        if (!QTest::qWaitFor([&] { return hasTheFocus(form); }, 2000)) {
            fw::testing::XKeyboard().setInputFocus(form->winId());
            form->activateWindow();
        }
        if (QTest::qWaitFor([&] { return hasTheFocus(form); }, 5000)) EXPECT_TRUE(allTypedSoFarReached(form));
        else QTest::qWait(1000);
        look.stop();
        EXPECT_TRUE(onNao);
        EXPECT_FALSE(leftOpen);
        EXPECT_EQ(asked, QStringList{u"Confirma a exclusão ?"_s});
        EXPECT_EQ(clicked, QStringList{u"&Excluir"_s});
        EXPECT_EQ(form->cdsDados()->state(), State::Browse);
        EXPECT_EQ(count(u"IGPM"_s), 1);
        if (onNao && closed && !leftOpen && asked.size() == 1 && clicked.size() == 1 && form->cdsDados()->state() == State::Browse)
            ++answeredOnce;
        form->hide();
    }
    fw::Messages::setSink(recorder);
    std::printf("repeat rate %d/%d with openbox: answered once in %d of %d rounds\n", delayMs, intervalMs, answeredOnce,
                kRounds);
}

INSTANTIATE_TEST_SUITE_P(RepeatRates, DeleteQuestionOnX, testing::ValuesIn(kRepeatRates),
                         [](const testing::TestParamInfo<std::pair<int, int>>& rate) {
                             return "Delay" + std::to_string(rate.param.first) + "Interval" + std::to_string(rate.param.second);
                         });

// On the search page of a form whose record menu was added to its record page ("Imóveis"), the menu key and
// Shift+F10 open that menu over the row highlighted there, which the record page then shows, as Ctrl+P acts on it.
TEST_F(RecordFormKeysOnX, TheRecordsMenuOpensFromTheSearchPageOverTheHighlightedRow)
{
    for (const char* imovel : {"1.001.003.0001.0001", "1.001.003.0002.0001", "1.001.003.0003.0001"})
        exec(u"INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE) VALUES (:I, 1)"_s, {{"I", QString::fromLatin1(imovel)}});
    for (const QString key : {u"{Shift+F10}"_s, u"{Menu}"_s}) {
        SCOPED_TRACE(key.toStdString());
        std::unique_ptr<QDialog> window(core::FeatureRegistry::create(u"TFrm_Imoveis"_s, nullptr));
        auto* form = qobject_cast<fw::forms::RecordForm*>(window.get());
        ASSERT_NE(form, nullptr);
        auto* menu = form->findChild<QMenu*>(u"PopupMenu1"_s);
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(showWithTheFocus(*form));
        form->PageControl1->setCurrentWidget(form->TabPesquisaS);
        fw::ui::DBGrid* grid = form->TabPesquisaS->DBGrid1;
        ASSERT_TRUE(grid->dataset()->locate(u"IDIMOVEL"_s, u"1.001.003.0002.0001"_s));
        grid->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == grid; }, 5000));
        const QPoint row = grid->mapToGlobal(grid->inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
        fw::testing::XKeyboard().type(key);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }, 5000));
        EXPECT_TRUE(menu->geometry().contains(row) || (menu->y() - row.y() >= 0 && menu->y() - row.y() < 40))
            << "the menu at " << menu->x() << "," << menu->y() << ", the row at " << row.x() << "," << row.y();
        EXPECT_EQ(form->PageControl1->currentWidget(), form->TabCadastro);
        EXPECT_EQ(form->cdsDados()->field(u"IDIMOVEL"_s).asString(), u"1.001.003.0002.0001"_s);
        menu->close();
        form->hide();
    }
}

// "Parâmetros" of "Imóveis": each factor's code box is named by its caption, and Ctrl+Tab onto the page puts the
// focus in the first code box, from which Tab reaches its "..." and then the next code.
TEST_F(RecordFormKeysOnX, CtrlTabOntoTheParametersOfAPropertyLandsInTheFirstCodeBox)
{
    std::unique_ptr<QDialog> window(core::FeatureRegistry::create(u"TFrm_Imoveis"_s, nullptr));
    auto* form = qobject_cast<fw::forms::RecordForm*>(window.get());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(showWithTheFocus(*form));
    auto* parametros = form->findChild<QWidget*>(u"TabSheet2"_s);
    ASSERT_NE(parametros, nullptr);
    QStringList named;
    for (const QLabel* label : parametros->findChildren<QLabel*>())
        if (label->buddy()) named << label->text() + u'=' + label->buddy()->objectName();
    EXPECT_EQ(named.join(u", "_s), u"Conservação=DBEdit24, Pedologia=DBEdit27, Topografia=DBEdit30, Situação=DBEdit33, "
                                   u"Tipo Imóvel=DBEdit36"_s);
    form->Botao_Novo->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedEdit() != nullptr; }, 5000));
    form->PageControl1->setCurrentWidget(form->findChild<QWidget*>(u"TabSheet1"_s));
    fw::testing::XKeyboard().type(u"{Ctrl+Tab}"_s);
    EXPECT_TRUE(allTypedSoFarReached(form));
    ASSERT_EQ(form->PageControl1->currentWidget(), parametros);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), u"DBEdit24"_s);
    fw::testing::XKeyboard().type(u"\t\t"_s);
    EXPECT_TRUE(allTypedSoFarReached(form));
    EXPECT_EQ(QApplication::focusWidget()->objectName(), u"DBEdit27"_s);
    messages.answer(true);
    form->Botao_Cancelar->click();
}

// While a property is only shown, Ctrl+Tab from page to page onto "Parâmetros" lands in the first code box too,
// read-only, to be read; Tab goes on to its "..." and then to the next code, as while the row is typed.
TEST_F(RecordFormKeysOnX, CtrlTabOntoTheParametersOfAShownPropertyLandsInTheFirstCodeBox)
{
    exec(u"INSERT INTO FCONSERVACAO (IDCONSERVACAO, DESCRICAO) VALUES ('0001', 'BOM')"_s);
    exec(u"INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, IDCONSERVACAO) VALUES ('1.001.003.0001.0001', 1, '0001')"_s);
    std::unique_ptr<QDialog> window(core::FeatureRegistry::create(u"TFrm_Imoveis"_s, nullptr));
    auto* form = qobject_cast<fw::forms::RecordForm*>(window.get());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(showWithTheFocus(*form));
    form->PageControl1->setCurrentWidget(form->TabPesquisaS);  // the row shown once the page is left
    form->PageControl1->setCurrentWidget(form->TabCadastro);
    form->Botao_Novo->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form->Botao_Novo; }, 5000));
    ASSERT_EQ(form->cdsDados()->state(), State::Browse);
    auto* parametros = form->findChild<QWidget*>(u"TabSheet2"_s);
    ASSERT_NE(parametros, nullptr);
    for (int turns = 0; turns < form->PageControl1->count() && form->PageControl1->currentWidget() != parametros; ++turns) {
        fw::testing::XKeyboard().type(u"{Ctrl+Tab}"_s);
        ASSERT_TRUE(allTypedSoFarReached(form));
    }
    ASSERT_EQ(form->PageControl1->currentWidget(), parametros);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), u"DBEdit24"_s);
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()) ? focusedEdit()->text() : QString(), u"0001"_s);
    fw::testing::XKeyboard().type(u"\t"_s);
    EXPECT_TRUE(allTypedSoFarReached(form));
    EXPECT_EQ(QApplication::focusWidget()->objectName(), u"SpeedButton3"_s);
    fw::testing::XKeyboard().type(u"\t"_s);
    EXPECT_TRUE(allTypedSoFarReached(form));
    EXPECT_EQ(QApplication::focusWidget()->objectName(), u"DBEdit27"_s);
    EXPECT_EQ(form->cdsDados()->state(), State::Browse);
}

// While a record is typed an Alt letter never types into the focused field: not the letter of "Fechar", disabled
// meanwhile, nor a letter no control of the window has.
TEST_F(RecordFormKeysOnX, AltLettersOfDisabledAndAbsentButtonsTypeNothingIntoAnEditedRecord)
{
    std::unique_ptr<QDialog> window(core::FeatureRegistry::create(u"TFrm_Contribuintes"_s, nullptr));
    auto* form = qobject_cast<fw::forms::RecordForm*>(window.get());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(showWithTheFocus(*form));
    form->Botao_Novo->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedEdit() != nullptr; }, 5000));
    QLineEdit* field = focusedEdit();
    fw::testing::XKeyboard keyboard;
    keyboard.type(u"silva"_s);
    ASSERT_TRUE(allTypedSoFarReached(form));
    const QString typed = field->text();
    ASSERT_FALSE(typed.isEmpty());
    ASSERT_FALSE(form->Botao_Fechar->isEnabled());
    ASSERT_EQ(fw::ui::acceleratorOf(form->Botao_Fechar->text()), u'F');
    // A letter no control of the window answers.
    QString letters;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        QString caption;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) caption = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w)) caption = l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w)) caption = g->title();
        if (const QChar c = fw::ui::acceleratorOf(caption); !c.isNull()) letters += c.toLower();
        if (auto* bar = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < bar->count(); ++i)
                if (const QChar c = fw::ui::acceleratorOf(bar->tabText(i)); !c.isNull()) letters += c.toLower();
    }
    QChar absent;
    for (char c = 'a'; c <= 'z' && absent.isNull(); ++c)
        if (!letters.contains(QLatin1Char(c))) absent = QLatin1Char(c);
    ASSERT_FALSE(absent.isNull());
    for (const QString letter : {u"f"_s, QString(absent)}) {
        SCOPED_TRACE(letter.toStdString());
        field->selectAll();
        keyboard.type(u"{Alt+"_s + letter + u'}');
        EXPECT_TRUE(allTypedSoFarReached(form));
        EXPECT_EQ(field->text(), typed);
        EXPECT_EQ(form->cdsDados()->state(), State::Insert);
    }
    form->Botao_Cancelar->click();
}

// While a row is inserted the pages the form hides (its searches; the agreement wizard's later steps while the
// header is unsaved) are out of reach of Ctrl+Tab, Ctrl+Shift+Tab and Ctrl+PgDn/PgUp (which turn no page), in every
// record form that hides some.
TEST_F(RecordFormKeysOnX, CtrlTabNeverReachesAPageHiddenWhileARecordIsTyped)
{
    QStringList tried;
    QStringList names = core::FeatureRegistry::names();
    names.sort();
    for (const QString& name : names) {
        std::unique_ptr<QDialog> window;
        if (!dm.KDConnection->isOpen()) db.openWith(*dm.KDConnection);  // a window before closed it
        try {
            window.reset(core::FeatureRegistry::create(name, nullptr));
        } catch (...) {
            continue;  // a window that cannot open on an empty database hides no page from anyone
        }
        auto* form = qobject_cast<fw::forms::RecordForm*>(window.get());
        if (!form) continue;
        SCOPED_TRACE(name.toStdString());
        OtherDialogsClosed others(form);
        if (!showWithTheFocus(*form)) {
            ADD_FAILURE() << "no focus";
            continue;
        }
        form->PageControl1->setCurrentWidget(form->TabCadastro);
        if (form->Botao_Novo->isEnabled()) form->Botao_Novo->click();
        QApplication::processEvents();
        QTabWidget* pages = form->PageControl1;
        bool hides = false;
        for (int i = 0; i < pages->count(); ++i) hides = hides || !pages->isTabVisible(i);
        if (!form->Botao_Cancelar->isEnabled() || !hides || !hasTheFocus(form)) {
            form->hide();
            continue;
        }
        tried << name;
        QStringList reached;
        QObject::connect(pages, &QTabWidget::currentChanged, form, [&](int index) {
            if (index >= 0 && !pages->isTabVisible(index)) reached << pages->tabText(index);
        });
        fw::testing::XKeyboard().type(
            u"{Ctrl+Tab}{Ctrl+Tab}{Ctrl+Tab}{Ctrl+Shift+Tab}{Ctrl+Shift+Tab}{Ctrl+Next}{Ctrl+Next}{Ctrl+Prior}"_s);
        EXPECT_TRUE(allTypedSoFarReached(form));
        EXPECT_EQ(reached.join(u", "_s), u""_s);
        EXPECT_TRUE(pages->isTabVisible(pages->currentIndex()));
        if (form->Botao_Cancelar->isEnabled()) form->Botao_Cancelar->click();
        form->hide();
    }
    std::printf("record forms with pages hidden while a row is typed: %lld\n", static_cast<long long>(tried.size()));
    EXPECT_TRUE(tried.contains(u"TFrm_Contribuintes"_s));
    EXPECT_TRUE(tried.contains(u"TFrm_SUPER_IPTU"_s));  // the agreement wizard
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the page whatever control has the focus: "Pesquisa Composta" opens with it on
// the list box "LÓGICA", which takes a key's text to look its items up by. Each key goes round all three pages.
TEST_F(RecordFormKeysOnX, CtrlTabTurnsThePageFromAListBox)
{
    std::unique_ptr<QDialog> window(core::FeatureRegistry::create(u"TFrm_Contribuintes"_s, nullptr));
    auto* form = qobject_cast<fw::forms::RecordForm*>(window.get());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(showWithTheFocus(*form));
    QTabWidget* pages = form->PageControl1;
    const QStringList forward{u"Cadastro"_s, u"Pesquisa Simples"_s, u"Pesquisa Composta"_s};
    const QStringList back{u"Pesquisa Simples"_s, u"Cadastro"_s, u"Pesquisa Composta"_s};
    for (const auto& [key, order] : {std::pair{u"{Ctrl+Tab}"_s, forward}, std::pair{u"{Ctrl+Shift+Tab}"_s, back}}) {
        SCOPED_TRACE(key.toStdString());
        pages->setCurrentIndex(forward.indexOf(u"Pesquisa Composta"_s));
        auto* logica = form->findChild<QComboBox*>(u"LOGICA"_s);
        ASSERT_NE(logica, nullptr);
        logica->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == logica; }, 5000));
        QStringList reached;
        for (qsizetype i = 0; i < order.size(); ++i) {
            fw::testing::XKeyboard().type(key);
            EXPECT_TRUE(allTypedSoFarReached(form));
            reached << pages->tabText(pages->currentIndex());
        }
        EXPECT_EQ(reached, order);
    }
}

// A row picked from a search while another is typed asks before the typed one is dropped, as leaving it does; No
// keeps it.
TEST_F(RecordFormKeysOnX, ARowPickedWhileAnotherIsTypedAsksFirst)
{
    exec(u"INSERT INTO IGPM (MES, ANO, N_PERCENTUAL) VALUES ('01', '2022', 1)"_s);
    std::unique_ptr<QDialog> window(core::FeatureRegistry::create(u"TFrm_IGPM"_s, nullptr));
    auto* form = qobject_cast<fw::forms::RecordForm*>(window.get());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(showWithTheFocus(*form));
    form->PageControl1->setCurrentIndex(1);
    fw::data::ClientDataset& list = *form->module()->cdsPesquisa;
    ASSERT_FALSE(list.isEmpty());
    form->PageControl1->setCurrentWidget(form->TabCadastro);
    form->Botao_Novo->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedEdit() != nullptr; }, 5000));
    fw::testing::XKeyboard().type(u"12"_s);
    ASSERT_TRUE(allTypedSoFarReached(form));
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        messages.clear();
        messages.answer(yes);
        form->openPicked(list);
        EXPECT_EQ(messages.texts(), QStringList{u"Confirma o cancelamento da digitação ?"_s});
        EXPECT_EQ(form->cdsDados()->state(), yes ? State::Browse : State::Insert);
    }
}

// On a detail page Esc ends the detail row being typed (asking first when something was typed in it) and keeps the
// rows posted there; the next Esc is the form's. A page turn lands where the clerk can type, never on a locked field.
TEST_F(RecordFormKeysOnX, EscOnADetailPageEndsOnlyTheRowBeingTypedThere)
{
    exec(u"INSERT INTO FCONSERVACAO (IDCONSERVACAO, DESCRICAO) VALUES ('0001', 'BOM')"_s);
    const struct {
        const char* what;
        QString pending;  // typed into the new row before Esc
        bool asked;
    } cases[] = {{"something typed", u"3"_s, true}, {"nothing typed", u""_s, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        std::unique_ptr<QDialog> window(core::FeatureRegistry::create(u"TFrm_FConservacao"_s, nullptr));
        auto* form = qobject_cast<fw::forms::RecordForm*>(window.get());
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(showWithTheFocus(*form));
        fw::data::ClientDataset& values = *form->module()->details().first();
        auto* page = form->findChild<QWidget*>(u"TabSheet1"_s);
        auto* novo = form->findChild<QWidget*>(u"BitBtn5"_s);
        auto* registro = form->findChild<QWidget*>(u"DD1"_s);
        ASSERT_TRUE(page && novo && registro);
        fw::testing::XKeyboard keyboard;

        keyboard.type(u"{Alt+a}{Ctrl+Tab}"_s);
        ASSERT_TRUE(allTypedSoFarReached(form));
        ASSERT_EQ(form->PageControl1->currentWidget(), page);
        EXPECT_EQ(QApplication::focusWidget(), novo);  // not the locked "Registro"
        keyboard.type(u"{Alt+n}2\t1{comma}05\t01012023{Alt+s}"_s);
        ASSERT_TRUE(allTypedSoFarReached(form));
        ASSERT_EQ(values.state(), State::Browse);
        ASSERT_EQ(values.recordCount(), 1);
        keyboard.type(u"{Alt+n}"_s + c.pending);
        ASSERT_TRUE(allTypedSoFarReached(form));
        ASSERT_EQ(values.state(), State::Insert);
        EXPECT_EQ(QApplication::focusWidget(), registro);

        messages.answer(true);
        keyboard.type(u"{Escape}"_s);
        EXPECT_TRUE(allTypedSoFarReached(form));
        EXPECT_EQ(messages.texts(), c.asked ? QStringList{u"Confirma o cancelamento da digitação ?"_s} : QStringList{});
        EXPECT_EQ(values.state(), State::Browse);
        ASSERT_EQ(values.recordCount(), 1);
        EXPECT_EQ(values.field(u"I_D"_s).asInteger(), 2);
        EXPECT_EQ(form->cdsDados()->state(), State::Edit);
        EXPECT_EQ(form->PageControl1->currentWidget(), page);
        EXPECT_EQ(QApplication::focusWidget(), novo);

        // The next Esc is the form's: the posted row goes with the edit it belongs to.
        messages.clear();
        messages.answer(true);
        keyboard.type(u"{Escape}"_s);
        EXPECT_TRUE(allTypedSoFarReached(form));
        EXPECT_EQ(messages.texts(), QStringList{u"Confirma o cancelamento da digitação ?"_s});
        EXPECT_EQ(form->cdsDados()->state(), State::Browse);
        EXPECT_EQ(values.recordCount(), 0);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(count(u"VFCONSERVACAO"_s), 0);
        form->hide();
    }
}

}  // namespace
