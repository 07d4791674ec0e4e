/*
 * Backs SystemKeyring with QtKeychain. Each of read, write and remove builds one job under the
 * service name, and run() names the ledger's entry by keyringEntry. It then blocks in a local
 * event loop until the job finishes. Afterwards the job's error is turned into a Status or a
 * message. Without a QCoreApplication, run() starts nothing and returns false, and every call
 * reports noApplication's reason instead.
 */
#include "protection/Keyring.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("Paydove");

// Runs a job to its end. QtKeychain answers through signals, also when the
// keyring is not there at all, so the loop always ends.
bool run(QKeychain::Job& job, const QString& ledgerPath)
{
    if (!QCoreApplication::instance())
        return false;
    // The job lives on the caller's stack and is read after the loop ends, so it must not delete
    // itself.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(keyringEntry(ledgerPath));
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return true;
}

QString noApplication()
{
    return QStringLiteral("no application object to wait for the keyring with");
}

}  // namespace

QString keyringEntry(const QString& ledgerPath)
{
    const QFileInfo info(ledgerPath);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist yet, such as a ledger about to be
    // made, so the absolute path names it then.
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

Keyring::Lookup SystemKeyring::read(const QString& ledgerPath)
{
    QKeychain::ReadPasswordJob job(kService);
    if (!run(job, ledgerPath))
        return {Status::Unavailable, {}, noApplication()};
    switch (job.error()) {
    case QKeychain::NoError:
        return {Status::Found, job.binaryData(), {}};
    case QKeychain::EntryNotFound:
        return {Status::Missing, {}, {}};
    default:
        return {Status::Unavailable, {}, job.errorString()};
    }
}

QString SystemKeyring::write(const QString& ledgerPath, const QByteArray& key)
{
    QKeychain::WritePasswordJob job(kService);
    job.setBinaryData(key);
    if (!run(job, ledgerPath))
        return noApplication();
    if (job.error() == QKeychain::NoError)
        return {};
    const QString said = job.errorString();
    // An empty answer means stored to the caller, so a failure without words still gets a reason.
    return said.isEmpty() ? QStringLiteral("the keyring did not store the entry") : said;
}

QString SystemKeyring::remove(const QString& ledgerPath)
{
    QKeychain::DeletePasswordJob job(kService);
    if (!run(job, ledgerPath))
        return noApplication();
    // EntryNotFound counts as success: the entry is already gone.
    if (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound)
        return {};
    return job.errorString();
}
