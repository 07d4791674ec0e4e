#pragma once
// The export of the card table to a text file, without its window.

#include <QByteArray>
#include <QString>
#include <optional>

class Db;
struct Context;

namespace cards {

// The whole text: the heading line and one line per card in table order, every
// line ending in CR LF; or "无" alone when there is no card. Values go in as
// stored, unquoted; the limit in its shortest decimal form.
QString buildExportText(Db& db);

// The text in the encoding of the user's system (UTF-8 on Linux, the ANSI
// code page on Windows).
QByteArray encodeExportText(const QString& text);

#ifdef Q_OS_WIN
inline constexpr bool kWindowsFileNames = true;
#else
inline constexpr bool kWindowsFileNames = false;
#endif

// Whether `name` can stand as a file name in the export folder by itself: no
// folder separators, not "." or "..", no control characters, and with
// `windowsRules` none of <>:"|?* and no device name such as CON or LPT1.
bool isPlainFileName(const QString& name, bool windowsRules = kWindowsFileNames);

// The file "<folder>/<name>.txt". Joined as text: a name Qt would take for a
// path of its own (":name" is a resource path to QDir) stays in the folder.
QString exportFilePath(const QString& folder, const QString& name);

// The hint under the window's buttons, naming the folder the file goes to.
QString exportHint(const QString& folder);

// Writes `bytes` to `path` so that the file is readable by its owner only from
// the moment it exists, and so that an older file of that name is replaced at
// once or not at all. Gives the reason on failure.
std::optional<QString> writePrivateFile(const QString& path, const QByteArray& bytes);

enum class ExportResult { Written, Stopped, Failed };

// The export button: checks the typed name, asks twice, builds the text and
// writes "<folder>/<trimmed name>.txt". Every refusal, question and outcome is
// shown through ctx.prompter. Throws DbError when the card table cannot be read.
ExportResult exportCards(Context& ctx, const QString& folder, const QString& typedName);

}  // namespace cards
