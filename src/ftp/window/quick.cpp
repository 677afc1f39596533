/*
 * Builds the connection form in code and lets OK close it only once the entries pass a chain of
 * checks. Typed text stays in the edits: the accessors read it from there at the moment of the
 * call, so there is no second copy to keep in step. Button1Click() runs the checks through host()
 * and refusal(), which in turn asks port(); a failed check leaves the dialog open with the entries
 * intact. A caller can prefill the host with setHost() before showing the dialog.
 */
#include "quick.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "Desktop.h"
#include "FtpSettings.h"

namespace {

constexpr const char *QUESTION_TITLE = "Corvane FTP Suite";

// The buddy makes the '&' in the label work: Alt+H from "&Host address:" puts the focus in
// HostEdit.
QLineEdit *addEdit(QWidget *owner, QFormLayout *form, const char *name, const QString &label)
{
    auto *edit = new QLineEdit(owner);
    edit->setObjectName(name);
    auto *caption = new QLabel(label, owner);
    caption->setBuddy(edit);
    form->addRow(caption, edit);
    return edit;
}

// A button's id is its index in items, so the order of the list gives checkedId() its meaning:
// with ASCII, Binary, Auto, id 2 is Auto. Object names use the same index, as in RadioGroup2Item2.
// The group belongs to the box and is handed back through the last argument.
QGroupBox *addRadioGroup(QWidget *owner, const char *name, const QString &caption, const QStringList &items,
                         QButtonGroup **group)
{
    auto *box = new QGroupBox(caption, owner);
    box->setObjectName(name);
    auto *layout = new QVBoxLayout(box);
    *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *item = new QRadioButton(items[i], box);
        item->setObjectName(QString("%1Item%2").arg(name).arg(i));
        (*group)->addButton(item, i);
        layout->addWidget(item);
    }
    layout->addStretch();
    return box;
}

// CR or LF would end the command line early and let the rest reach the server as a command of its
// own; NUL cuts it short.
bool breaksCommandLine(const QString &text)
{
    return text.contains('\r') || text.contains('\n') || text.contains(QChar(0));
}

} // namespace

TQuickfrm::TQuickfrm(QWidget *owner) : QDialog(owner)
{
    setObjectName("Quickfrm");
    setWindowTitle("Quick Connection");

    auto *form = new QFormLayout;
    HostEdit = addEdit(this, form, "HostEdit", "&Host address:");
    HostEdit->setStyleSheet("QLineEdit { background: #FFFBD7; }"); // colour 0xD7FBFF
    LoginEdit = addEdit(this, form, "LoginEdit", "&Login:");
    PasswordEdit = addEdit(this, form, "PasswordEdit", "&Password:");
    PasswordEdit->setEchoMode(QLineEdit::Password);
    PasswordEdit->setStyleSheet("QLineEdit { lineedit-password-character: 42; }"); // one '*' per character
    PortEdit = addEdit(this, form, "PortEdit", "P&ort:");
    PortEdit->setText("21");
    PortEdit->setMaxLength(5);
    PortEdit->setMaximumWidth(PortEdit->fontMetrics().horizontalAdvance("0000000") + 12);
    PortEdit->installEventFilter(this);
    remotediredit = addEdit(this, form, "remotediredit", "Initial &Remote Directory:  (i.e:  /pub/)");
    HostEdit->setMinimumWidth(240);

    RadioGroup1 = addRadioGroup(this, "RadioGroup1", "L&ogin Type", {"Normal", "Anonymous"}, &m_loginType);
    RadioGroup2 = addRadioGroup(this, "RadioGroup2", "&Type", {"ASCII", "Binary", "Auto"}, &m_transferType);
    m_loginType->button(0)->setChecked(true);
    m_transferType->button(2)->setChecked(true);
    // idClicked comes from a user's click, not from setChecked(), so the defaults set above do not
    // run RadioGroup1Click().
    connect(m_loginType, &QButtonGroup::idClicked, this, &TQuickfrm::RadioGroup1Click);
    auto *groups = new QHBoxLayout;
    groups->addWidget(RadioGroup1);
    groups->addWidget(RadioGroup2);

    Button1 = new QPushButton("&OK", this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button2 = new QPushButton("&Cancel", this);
    Button2->setObjectName("Button2");
    connect(Button1, &QPushButton::clicked, this, &TQuickfrm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject); // Esc too
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TQuickfrm::setHost(const QString &host)
{
    HostEdit->setText(host);
}

QString TQuickfrm::host() const
{
    return HostEdit->text().trimmed();
}

QString TQuickfrm::login() const
{
    return LoginEdit->text();
}

QString TQuickfrm::password() const
{
    return PasswordEdit->text();
}

QString TQuickfrm::portText() const
{
    return PortEdit->text();
}

int TQuickfrm::port() const
{
    const QString text = PortEdit->text().trimmed();
    bool ok = false;
    const int value = text.toInt(&ok);
    // toInt() alone would also take a sign, as in "+21"; the digit test turns that down. "0" and
    // "70000" fail the range, an empty text fails both tests, and the result is then 0, which
    // refusal() reads as invalid.
    const bool digits = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    return ok && digits && value >= 1 && value <= 65535 ? value : 0;
}

QString TQuickfrm::remoteFolder() const
{
    return remotediredit->text();
}

int TQuickfrm::transferType() const
{
    // checkedId() is -1 when no button is checked; qMax() turns that into 0, ASCII.
    return qMax(0, m_transferType->checkedId());
}

// Entries that cannot be used at all, whatever the user answers: the text to show, or empty.
QString TQuickfrm::refusal() const
{
    if (port() == 0)
        return QString("'%1' is not a valid port number.").arg(PortEdit->text());
    const QList<std::pair<QLineEdit *, const char *>> fields = {
        {HostEdit, "host address"}, {LoginEdit, "login"}, {PasswordEdit, "password"},
        {remotediredit, "remote directory"}};
    // The loop stops at the first offending field, so the user gets one message at a time.
    for (const auto &[edit, name] : fields) {
        if (breaksCommandLine(edit->text()))
            return QString("The %1 must not contain a line break or a NUL character.").arg(name);
    }
    return QString();
}

void TQuickfrm::Button1Click()
{
    Desktop &desktop = Desktop::instance();
    // host() is trimmed, so an entry of blanks alone counts as no host.
    if (host().isEmpty()) {
        desktop.message(this, Desktop::applicationTitle(), "Where do I have to connect me to?");
        HostEdit->setFocus();
        return;
    }
    const QString refused = refusal();
    if (!refused.isEmpty()) {
        desktop.message(this, Desktop::applicationTitle(), refused);
        return;
    }
    // Asked after the refusals, so nobody confirms an entry that is turned down anyway. At most
    // one question appears: with an empty login the password is not asked about.
    if (LoginEdit->text().isEmpty()) {
        if (!desktop.question(this, QUESTION_TITLE, "You have not entered any Login\rDo you want to continue?"))
            return;
    } else if (PasswordEdit->text().isEmpty()) {
        if (!desktop.question(this, QUESTION_TITLE, "You have not entered any Password\rDo you want to continue?"))
            return;
    }
    accept();
}

void TQuickfrm::RadioGroup1Click(int item)
{
    // Anonymous (id 1) overwrites both fields, with the e-mail address from the settings as the
    // password, the custom for anonymous FTP. Id 0 leaves them as they are.
    if (item == 1) {
        LoginEdit->setText("anonymous");
        PasswordEdit->setText(FtpSettings::load().email);
    }
    PasswordEdit->setFocus();
}

bool TQuickfrm::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows the key before the edit sees it. Text pasted from the context menu
    // comes without key presses, so this does not replace the check in port().
    if (watched == PortEdit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Keys that type a character: only digits; Backspace, moves and shortcuts pass.
        const bool types = !text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier);
        if (types && !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; })) {
            Desktop::instance().beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TQuickfrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // rect().center() is half the dialog's size: on a screen 1920 wide starting at 0, a dialog 400
    // wide goes to x = 959 - 199 = 760.
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    HostEdit->setFocus();
}
