// SPDX-License-Identifier: GPL-3.0-or-later
#include "player_web_page.h"

#include "error.h"
#include "exit_status.h"
#include "player_options.h"
#include "web_api.h"
#include "web_password.h"
#include "web_rig_file.h"
#include "web_server.h"

namespace rivelta {

// Serves the web page beside a show and takes it down again. start() checks the address, the
// password rule and the rig file before it builds anything, then makes the API and, on top of it,
// the server that uses it. Each failure tells the user why, sets the exit status and returns null;
// on success the status is left alone. The server is declared after the API, so it is destroyed
// first, and destroying the page stops the server even when stop() was not called.
PlayerWebPage::~PlayerWebPage()
{
    stop();
}

std::unique_ptr<PlayerWebPage> PlayerWebPage::start(const PlayerOptions &options, const QString &rigPath,
                                                    web::PlayerPort &player, int &exitStatus)
{
    const std::optional<web::ServedAddress> served = web::parseServedAddress(options.web, nullptr);
    const QString passwordHash = storedWebPasswordHash();
    // An address that does not parse gets a refusal text as well, so past the check below served
    // holds a value and can be dereferenced.
    const QString refusal = served ? web::webRefusal(*served, passwordHash) : QStringLiteral("no web address");
    if (!refusal.isEmpty()) {
        tellUser(refusal);
        exitStatus = kExitBadInput;
        return nullptr;
    }
    web::WebRig rig;
    if (!rigPath.isEmpty()) {
        try {
            QString warning;
            rig = webRigOf(rigPath, warning);
            if (!warning.isEmpty())
                tellUser(QStringLiteral("warning: ") + warning);
        } catch (const Error &e) {
            tellUser(e.message());
            exitStatus = kExitBadInput;
            return nullptr;
        }
    }
    // Owned from the start, so when the server cannot start, the early return also frees the API
    // and the server.
    std::unique_ptr<PlayerWebPage> page(new PlayerWebPage);
    page->m_api = std::make_unique<web::WebApi>(player, *served, passwordHash, web::passwordNeededFor(*served));
    page->m_api->setRig(std::move(rig));
    page->m_server = std::make_unique<web::WebServer>(*page->m_api);
    QString error;
    if (!page->m_server->start(&error)) {
        tellUser(error);
        exitStatus = kExitSystem;
        return nullptr;
    }
    if (options.verbosity != PlayerOptions::Verbosity::Quiet)
        tellUser(QStringLiteral("web page on http://%1/%2")
                     .arg(page->m_api->served().display(),
                          web::passwordNeededFor(*served) ? QStringLiteral(" (password needed)") : QString()));
    return page;
}

void PlayerWebPage::stop()
{
    // Without a server there is nothing to stop, so a page that was never finished can be
    // destroyed too.
    if (m_server)
        m_server->stop();
}

} // namespace rivelta
