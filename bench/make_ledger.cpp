// make_ledger <folder> [--today YYYY-MM-DD] [--transactions N]
//             [--settled random|older|nothing-due] [--recompute]
//
// Writes <folder>/mivra.dat holding the large generated ledger, for trying the
// programs on a big file and for timing queries with the sqlcipher shell.
// --transactions sizes it (200,000 by default; repayments and plans in
// proportion). --settled says what is marked repaid beyond the random share:
// by default everything older than 50 days; nothing-due leaves no card with
// an amount due, as the reminder's quick path needs. --recompute also brings
// the statement rows up to date as of that day, so that a query's sums can be
// checked against them.

#include "LedgerGenerator.h"

#include "BenchSeams.h"
#include "ledger/Statements.h"
#include "seams/Context.h"
#include "store/Db.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <exception>

namespace {

int usage()
{
    std::fputs("usage: make_ledger <folder> [--today YYYY-MM-DD] [--transactions N]"
               " [--settled random|older|nothing-due] [--recompute]\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString folder;
    bool recompute = false;
    GeneratorOptions options;
    QDate today = options.today;
    Settled settled = options.settled;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--recompute")) {
            recompute = true;
        } else if (args[i] == QLatin1String("--today") && i + 1 < args.size()) {
            today = QDate::fromString(args[++i], Qt::ISODate);
            if (!today.isValid())
                return usage();
        } else if (args[i] == QLatin1String("--transactions") && i + 1 < args.size()) {
            bool ok = false;
            const int transactions = args[++i].toInt(&ok);
            if (!ok || transactions < 0)
                return usage();
            options = scaledOptions(transactions);
        } else if (args[i] == QLatin1String("--settled") && i + 1 < args.size()) {
            const QString how = args[++i];
            if (how == QLatin1String("random"))
                settled = Settled::Random;
            else if (how == QLatin1String("older"))
                settled = Settled::Older;
            else if (how == QLatin1String("nothing-due"))
                settled = Settled::NothingDue;
            else
                return usage();
        } else if (folder.isEmpty() && !args[i].startsWith(u'-')) {
            folder = args[i];
        } else {
            return usage();
        }
    }
    if (folder.isEmpty())
        return usage();
    options.today = today;
    options.settled = settled;

    try {
        QDir().mkpath(folder);
        QElapsedTimer timer;
        timer.start();
        auto db = createLedger(folder, options);
        std::printf("wrote %s in %lld ms (today %s)\n", qPrintable(db->path()), timer.elapsed(),
                    qPrintable(options.today.toString(Qt::ISODate)));
        if (recompute) {
            FixedClock clock(options.today);
            OkPrompter prompter;
            Context ctx{*db, prompter, clock};
            timer.restart();
            const bool complete = recomputeStatements(ctx);
            std::printf("statements recomputed in %lld ms%s\n", timer.elapsed(), complete ? "" : " (incomplete)");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_ledger: %s\n", e.what());
        return 1;
    }
    return 0;
}
