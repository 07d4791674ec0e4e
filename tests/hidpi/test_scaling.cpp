// Every window of both programs at the desktop's scale: no text cut off, and
// the same proportions as at 100 %. ctest runs this binary once plainly and
// again at 150 % and 200 % (QT_SCALE_FACTOR, and a 192-dpi screen as a 4K
// desktop reports it); Qt reads the scale only at start-up. A scaled run
// starts this binary once more at 100 % to learn every window's geometry and
// compares its own with it: at 200 % every size is twice as many device
// pixels, within a pixel or two.
//
// With PAYDOVE_SCREENSHOTS naming a folder each window is also saved there as
// <window>@<scale>x.png, to be looked at.

#include "AboutWindow.h"
#include "FlexGrid.h"
#include "LoginWindow.h"
#include "MainWindow.h"
#include "OptionsWindow.h"
#include "Platform.h"
#include "ProgramStart.h"
#include "ReminderWindow.h"
#include "RestoreWindow.h"
#include "SampleLedger.h"
#include "SplashWindow.h"
#include "TestSupport.h"
#include "Twips.h"
#include "calculators/Register.h"
#include "cards/Register.h"
#include "instalments/Register.h"
#include "ledger/Register.h"
#include "reports/Register.h"
#include "seams/Settings.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

constexpr char kRecordInto[] = "PAYDOVE_SCALING_RECORD";

// Where a window and its controls stand, in device-independent pixels, keyed
// by the controls' names (with a count where a name repeats).
using Layout = std::map<QString, QRect>;

double scale()
{
    return qApp->devicePixelRatio();
}

bool isPlainQtPart(const QWidget* w)
{
    return w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"));
}

// Inside something whose look is not ours to lay out: a grid's cells and
// headers, a scroll area's bars, the MDI area (for the frame's own check).
bool insideSkipped(const QWidget* w, const QWidget* root)
{
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QMdiArea*>(p))
            return true;
    }
    return false;
}

std::vector<QWidget*> shownControls(QWidget* root)
{
    std::vector<QWidget*> out;
    const auto all = root->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (w->isWindow() || !w->isVisibleTo(root) || insideSkipped(w, root))
            continue;
        out.push_back(w);
    }
    return out;
}

Layout layoutOf(QWidget* root)
{
    Layout layout;
    layout[QStringLiteral("(window)")] = QRect(QPoint(0, 0), root->size());
    if (auto* frame = qobject_cast<QMdiSubWindow*>(root->parentWidget()))
        layout[QStringLiteral("(frame)")] = frame->geometry();
    std::map<QString, int> seen;
    for (QWidget* w : shownControls(root)) {
        if (isPlainQtPart(w))
            continue;
        QString key = QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
        if (const int n = seen[key]++; n > 0)
            key += QStringLiteral(" #%1").arg(n);
        layout[key] = QRect(w->mapTo(root, QPoint(0, 0)), w->size());
    }
    return layout;
}

QString describe(const QWidget* w)
{
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

// The widest line of a label's text as it draws it, and the number of lines.
QSizeF labelTextSize(const QLabel* label)
{
    QString text = label->text();
    if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        return {doc.idealWidth(), doc.size().height()};
    }
    if (label->buddy())
        text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    const QFontMetricsF metrics(label->font());
    const QStringList lines = text.split(u'\n');
    double widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return {widest, metrics.height() + static_cast<double>(lines.size() - 1) * metrics.lineSpacing()};
}

QString withoutMnemonic(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

// What of `w`'s text does not fit where it is drawn; empty when all of it does.
QString clippedText(QWidget* w)
{
    constexpr double slack = 0.5;  // glyph advances are fractional
    auto tooNarrow = [&](double need, double room, const QString& text) -> QString {
        if (need <= room + slack)
            return {};
        return QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(describe(w), text).arg(need).arg(room);
    };

    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text().isEmpty())
            return {};
        if (label->wordWrap()) {
            // Wrapped by design: every line of it must fit in the height.
            const int room = label->contentsRect().height() - 2 * label->margin();
            const int need = label->heightForWidth(label->width());
            if (need > room + 1)
                return QStringLiteral("%1: \"%2\" wraps to %3 px high, has %4")
                    .arg(describe(w), label->text())
                    .arg(need)
                    .arg(room);
            return {};
        }
        const QSizeF need = labelTextSize(label);
        QRect room =
            label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        if (label->indent() > 0)
            room.setWidth(room.width() - label->indent());
        if (QString m = tooNarrow(need.width(), room.width(), label->text()); !m.isEmpty())
            return m;
        // Glyphs cut at the bottom or the top: the ink of each line, where the
        // label puts it, must lie inside (rich text lays itself out).
        if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
            return {};
        const QFontMetricsF metrics(label->font());
        const QStringList lines = withoutMnemonic(label->text()).split(u'\n');
        const double height = metrics.height() + static_cast<double>(lines.size() - 1) * metrics.lineSpacing();
        double top = room.top() + (room.height() - height) / 2;
        if (label->alignment() & Qt::AlignTop)
            top = room.top();
        else if (label->alignment() & Qt::AlignBottom)
            top = room.bottom() + 1 - height;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QRectF ink = metrics.tightBoundingRect(lines[i]);
            const double baseline = top + static_cast<double>(i) * metrics.lineSpacing() + metrics.ascent();
            if (baseline + ink.top() < room.top() - 1 || baseline + ink.bottom() > room.bottom() + 2)
                return QStringLiteral("%1: \"%2\" is drawn from %3 to %4, has %5 to %6")
                    .arg(describe(w), lines[i])
                    .arg(baseline + ink.top())
                    .arg(baseline + ink.bottom())
                    .arg(room.top())
                    .arg(room.bottom() + 1);
        }
        return {};
    }
    if (auto* check = qobject_cast<QCheckBox*>(w); check || qobject_cast<QRadioButton*>(w)) {
        auto* b = static_cast<QAbstractButton*>(w);
        if (b->text().isEmpty())
            return {};
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        const QRect room =
            b->style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, b);
        const QString text = withoutMnemonic(b->text());
        return tooNarrow(QFontMetricsF(b->font()).horizontalAdvance(text), room.width(), text);
    }
    if (auto* push = qobject_cast<QPushButton*>(w)) {
        if (push->text().isEmpty())
            return {};
        QStyleOptionButton opt;
        opt.initFrom(push);
        opt.text = push->text();
        opt.icon = push->icon();
        opt.iconSize = push->iconSize();
        if (push->isDefault() || push->autoDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
        const QRect room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, push);
        const QString text = withoutMnemonic(push->text());
        double need = QFontMetricsF(push->font()).horizontalAdvance(text);
        if (!push->icon().isNull())
            need += push->iconSize().width() + 4;
        return tooNarrow(need, room.width(), text);
    }
    if (auto* tool = qobject_cast<QToolButton*>(w)) {
        if (tool->text().isEmpty() || tool->toolButtonStyle() == Qt::ToolButtonIconOnly
            || (tool->toolButtonStyle() == Qt::ToolButtonFollowStyle && !tool->icon().isNull()))
            return {};
        const QString text = withoutMnemonic(tool->text());
        return tooNarrow(QFontMetricsF(tool->font()).horizontalAdvance(text), tool->contentsRect().width(), text);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal)
            return {};
        QStyleOptionFrame opt;
        opt.initFrom(edit);
        opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
        const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
        const QMargins margins = edit->textMargins();
        constexpr int kLineEditMargin = 2;  // what QLineEdit keeps on each side
        const int room = contents.width() - margins.left() - margins.right() - 2 * kLineEditMargin;
        return tooNarrow(QFontMetricsF(edit->font()).horizontalAdvance(edit->text()), room, edit->text());
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->isEditable() || combo->currentText().isEmpty())
            return {};  // an editable box's text is its line edit's
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = false;
        opt.frame = combo->hasFrame();
        opt.currentText = combo->currentText();
        opt.subControls = QStyle::SC_All;
        const QRect room =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
        return tooNarrow(QFontMetricsF(combo->font()).horizontalAdvance(combo->currentText()), room.width(),
                         combo->currentText());
    }
    return {};
}

// Every cut text of the window, and every control that sticks out of its
// parent (the window's edge cuts what stands beyond it).
std::vector<QString> clippedTexts(QWidget* root)
{
    std::vector<QString> found;
    for (QWidget* w : shownControls(root)) {
        if (QString m = clippedText(w); !m.isEmpty())
            found.push_back(m);
        const bool hasText = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)
                             || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w);
        const QWidget* parent = w->parentWidget();
        if (hasText && parent && !parent->rect().contains(w->geometry()) && !isPlainQtPart(w))
            found.push_back(QStringLiteral("%1 at (%2,%3 %4x%5) sticks out of its parent %6 (%7x%8)")
                                .arg(describe(w))
                                .arg(w->x())
                                .arg(w->y())
                                .arg(w->width())
                                .arg(w->height())
                                .arg(describe(parent))
                                .arg(parent->width())
                                .arg(parent->height()));
    }
    return found;
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The geometry of every window at 100 %, learnt once per run from this
// binary started again without scaling; empty when this run is at 100 %.
class Baseline {
public:
    static Baseline& get()
    {
        static Baseline baseline;
        return baseline;
    }
    bool active() const { return m_dir != nullptr; }
    QString error() const { return m_error; }
    std::optional<Layout> layout(const QString& name) const
    {
        QFile file(m_dir->filePath(name + QStringLiteral(".txt")));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return std::nullopt;
        Layout layout;
        while (!file.atEnd()) {
            const QStringList parts = QString::fromUtf8(file.readLine()).trimmed().split(u'\t');
            if (parts.size() == 5)
                layout[parts[0]] = QRect(parts[1].toInt(), parts[2].toInt(), parts[3].toInt(), parts[4].toInt());
        }
        return layout;
    }

private:
    Baseline()
    {
        if (scale() == 1.0 || qEnvironmentVariableIsSet(kRecordInto))
            return;
        m_dir = std::make_unique<QTemporaryDir>();
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_SCALE_FACTOR"));
        env.remove(QStringLiteral("PAYDOVE_SCREENSHOTS"));
        env.insert(QString::fromLatin1(kRecordInto), m_dir->path());
        // The same screen in device-independent pixels, without the scale.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=" PAYDOVE_SCREEN_AT_100));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=Windows/Scaling.*")});
        if (!run.waitForFinished(300000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
            m_error = QStringLiteral("the run at 100 % failed: ") + QString::fromLocal8Bit(run.readAllStandardOutput());
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_error;
};

void record(const QString& name, const Layout& layout)
{
    QFile file(QDir(qEnvironmentVariable(kRecordInto)).filePath(name + QStringLiteral(".txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    for (const auto& [key, r] : layout)
        file.write(QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                       .arg(key)
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.width())
                       .arg(r.height())
                       .toUtf8());
}

// Each control's place and size match the run at 100 % in device pixels,
// within two device pixels.
void expectSameProportions(const QString& name, const Layout& now)
{
    Baseline& base = Baseline::get();
    ASSERT_TRUE(base.error().isEmpty()) << base.error().toStdString();
    const std::optional<Layout> before = base.layout(name);
    ASSERT_TRUE(before) << "no layout at 100 % for " << name.toStdString();
    const double s = scale();
    const double tolerance = std::max(2.0, s);  // a device-independent pixel's rounding
    auto off = [&](int a, int b) { return std::abs(a - b) * s > tolerance; };
    for (const auto& [key, r] : *before) {
        const auto it = now.find(key);
        if (it == now.end()) {
            ADD_FAILURE() << name.toStdString() << ": " << key.toStdString() << " is not shown at " << s * 100 << " %";
            continue;
        }
        const QRect& n = it->second;
        EXPECT_FALSE(off(n.x(), r.x()) || off(n.y(), r.y()) || off(n.width(), r.width()) || off(n.height(), r.height()))
            << name.toStdString() << ": " << key.toStdString() << " at 100 % (" << r.x() << "," << r.y() << " "
            << r.width() << "x" << r.height() << "), at " << s * 100 << " % (" << n.x() << "," << n.y() << " "
            << n.width() << "x" << n.height() << ") device-independent pixels";
    }
}

void checkWindow(const QString& name, QWidget* root)
{
    ASSERT_TRUE(root) << name.toStdString();
    settle();
    const Layout layout = layoutOf(root);
    if (qEnvironmentVariableIsSet(kRecordInto))
        return record(name, layout);  // the run at 100 % of its own reports cut texts
    for (const QString& m : clippedTexts(root))
        ADD_FAILURE() << name.toStdString() << " at " << scale() * 100 << " %: " << m.toStdString();
    if (scale() != 1.0)
        expectSameProportions(name, layout);
    if (const QString folder = qEnvironmentVariable("PAYDOVE_SCREENSHOTS"); !folder.isEmpty()) {
        QWidget* shown = root;
        if (auto* frame = qobject_cast<QMdiSubWindow*>(root->parentWidget()))
            shown = frame;
        const QString path = QDir(folder).filePath(name + QStringLiteral("@%1x.png").arg(scale()));
        EXPECT_TRUE(shown->grab().save(path)) << path.toStdString();
    }
}

// A ledger with a bank, cards, spending and a repayment, so that every list
// has rows and every report something to show.
class Scaling : public ::testing::TestWithParam<const char*> {
protected:
    Scaling()
        : platform({ledger.folder(), ledger.folder() + QStringLiteral("/autostart"), ledger.folder()},
                   {[](const QUrl&) { return false; }, [](const QString&) { return true; }})
    {
        installTranslations(*qApp);
        fillSampleLedger(ledger);
    }

    // The frame with every window of the ledger, at a size that is the same
    // in device-independent pixels at every scale.
    MainWindow& main()
    {
        if (!m_main) {
            m_main = std::make_unique<MainWindow>(ledger.ctx(), platform);
            cards::registerWindows(*m_main);
            ledger::registerWindows(*m_main);
            instalments::registerWindows(*m_main);
            calculators::registerWindows(*m_main);
            reports::registerWindows(*m_main);
            m_main->registerWindow(QStringLiteral("frmOptions"),
                                   [](MainWindow& w) -> QWidget* { return new OptionsWindow(w.ctx(), w.platform()); });
            m_main->registerWindow(QStringLiteral("frmAbout"), [](MainWindow& w) -> QWidget* {
                return new AboutWindow(w.platform(), w.ctx().prompter);
            });
            m_main->registerWindow(
                QStringLiteral("frmRestore"),
                [](MainWindow& w) -> QWidget* { return new RestoreWindow(w, QByteArray("key")); },
                MainWindow::Placement::TopLevel);
            m_main->load();
            m_main->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_main.get()));
            // After the first start's own size (most of the screen, less the
            // desktop's frame, whose size varies with the scale).
            m_main->resize(1200, 820);
            settle();
        }
        return *m_main;
    }

    void trigger(const char* item)
    {
        auto* action = main().findChild<QAction*>(QString::fromUtf8(item));
        ASSERT_TRUE(action) << item;
        action->trigger();
        settle();
    }

    QWidget* open(const char* name)
    {
        QWidget* w = main().openWindow(QString::fromLatin1(name));
        settle();
        return w;
    }

    // Opens the list and double-clicks its first row: the editor of that row.
    void openRow(const char* list)
    {
        QWidget* w = open(list);
        ASSERT_TRUE(w);
        auto* grid = w->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1"));
        ASSERT_TRUE(grid && grid->rows() > 1) << list;
        int column = 0;
        while (column + 1 < grid->cols() && grid->columnWidth(column) == 0)
            ++column;
        const QPoint at = grid->visualRect(grid->model()->index(1, column)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        settle();
    }

    QWidget* window(const char* name) { return main().findWindow(QString::fromLatin1(name)); }

    Ledger ledger;
    Platform platform;

private:
    std::unique_ptr<MainWindow> m_main;
};

TEST_P(Scaling, NoTextIsCutAndProportionsHold)
{
    const QString name = QString::fromLatin1(GetParam());
    const std::string n = name.toStdString();
    if (n == "frmMain") {
        // The frame itself: menus, toolbar and status bar, without its children.
        MainWindow& m = main();
        return checkWindow(name, &m);
    }
    if (n == "frmLogin") {
        LoginWindow login(ledger.db(), ledger.prompter());
        login.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
        return checkWindow(name, &login);
    }
    if (n == "frmSplash") {
        SplashWindow splash;
        splash.showNow();
        return checkWindow(name, &splash);
    }
    if (n == "Form1") {
        ledger.clock().setToday(QDate(2024, 6, 10));
        ReminderWindow reminder(ledger.ctx(), platform);
        reminder.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&reminder));
        return checkWindow(name, &reminder);
    }
    if (n == "mivra_0")
        EXPECT_TRUE(main().runCommand({QStringLiteral("mivra_yinhang"), QStringLiteral("新增银行信息")}));
    else if (n == "mivra_0.existing")
        openRow("mivra_yinhang");
    else if (n == "frm_0")
        trigger("mnuguanli新增卡片");
    else if (n == "frm_0.existing")
        openRow("frmdocument");
    else if (n == "xf_0")
        trigger("mnuguanli新增消费");
    else if (n == "xf_0.existing")
        openRow("xiaofei");
    else if (n == "bq_0")
        trigger("mnuguanli新增还款");
    else if (n == "ff_0")
        trigger("mnuguanli新增分期");
    else if (n == "mivra_fenqicalc.instalment")
        trigger("mnuView分期计算器");
    else if (n == "mivra_fenqicalc.cash")
        trigger("mnuView取现计算器");
    else
        open(GetParam());
    const QString registered = name.section(u'.', 0, 0);
    checkWindow(name, window(registered.toLatin1().constData()));
}

INSTANTIATE_TEST_SUITE_P(Windows, Scaling,
                         ::testing::Values("frmMain", "frmLogin", "frmSplash", "frmOptions", "frmAbout", "frmRestore",
                                           "mivra_yinhang", "mivra_0", "mivra_0.existing", "frmdocument", "frm_0",
                                           "frm_0.existing", "frmdaochu", "xiaofei", "xf_0", "xf_0.existing",
                                           "frmhuankuan", "bq_0", "frmdocchaxun", "frmfenqi", "ff_0",
                                           "mivra_fenqicalc.instalment", "mivra_fenqicalc.cash", "mivra_calc",
                                           "frmtuijian", "frmtongji", "Form1"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return QString::fromLatin1(param.param).replace(u'.', u'_').toStdString();
                         });

}  // namespace

// A twip is a fifteenth of a device-independent pixel at every scale that Qt
// applies itself, and a font of 12 points is 16 of those pixels: windows and
// their texts keep the same proportions.
TEST(ScalingTwips, AreDeviceIndependentPixelsAtEveryScale)
{
    QWidget w;
    EXPECT_EQ(twipsToPixels(15, &w), 1);
    EXPECT_EQ(twipsToPixels(1440, &w), 96);
    EXPECT_EQ(pixelsToTwips(96, &w), 1440);
    EXPECT_EQ(twipsToPixels(1440), 96);
    QFont font = w.font();
    font.setPointSizeF(12);
    EXPECT_EQ(QFontInfo(font).pixelSize(), 16);
}

// Settings written at 100 % open the main window at the same size in
// device-independent pixels at every scale; one larger than this screen's
// free area (stored at a smaller scale) is kept within it.
TEST(ScalingSettings, StoredTwipsOpenTheMainWindowAtTheSameLogicalSize)
{
    Ledger ledger;
    const Platform platform({ledger.folder(), ledger.folder(), ledger.folder()});
    struct Case {
        int left, top, width, height;
    };
    for (const Case c : {Case{1500, 900, 12435, 7710}, Case{0, 0, 60000, 45000}}) {
        settings::setValue(QStringLiteral("MainLeft"), QString::number(c.left));
        settings::setValue(QStringLiteral("MainTop"), QString::number(c.top));
        settings::setValue(QStringLiteral("MainWidth"), QString::number(c.width));
        settings::setValue(QStringLiteral("MainHeight"), QString::number(c.height));
        MainWindow w(ledger.ctx(), platform);
        w.load();
        const QRect free = w.screen()->availableGeometry();
        const QSize stored(c.width / 15, c.height / 15);
        EXPECT_EQ(w.size(), stored.boundedTo(free.size())) << c.width;
        EXPECT_TRUE(free.contains(w.geometry())) << c.width;
        if (stored.width() <= free.width()) {
            EXPECT_EQ(w.pos(), QPoint(c.left / 15, c.top / 15));
        }
    }
    QSettings(QStringLiteral("Paydove"), QStringLiteral("Paydove")).clear();  // the other tests start afresh
}
