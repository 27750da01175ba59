/*
 * Keeps the process-wide Prompts and the application title, and sends notices and error reports
 * through them. A Prompts must be installed before the first message, or prompts() throws.
 */
#include "Prompts.h"

#include "Error.h"

#include <stdexcept>

namespace platform {

namespace {

// Not owned: whoever installs a Prompts keeps it alive while it is in force.
Prompts* g_prompts = nullptr;

std::string& titleStorage()
{
    static std::string title = "Trovelin";
    return title;
}

} // namespace

Prompts& prompts()
{
    if (!g_prompts) throw std::logic_error("no Prompts installed");
    return *g_prompts;
}

void setPrompts(Prompts* p) { g_prompts = p; }

const std::string& applicationTitle() { return titleStorage(); }
void setApplicationTitle(std::string title) { titleStorage() = std::move(title); }

void showWarning(const std::string& text) { prompts().message(text, "Warning", Icon::Warning, Buttons::Ok); }
void showError(const std::string& text) { prompts().message(text, "Error", Icon::Error, Buttons::Ok); }

PromptsScope::PromptsScope(Prompts& p) : m_previous(g_prompts) { g_prompts = &p; }
PromptsScope::~PromptsScope() { g_prompts = m_previous; }

std::string withFullStop(std::string text)
{
    // Compares byte values: "failed" gains a stop, while "done." and "done!" stay, since '!' sorts
    // below '.'. Unsigned, so a final non-ASCII byte gains one too.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text += '.';
    return text;
}

void reportError(const std::exception& error)
{
    prompts().message(withFullStop(error.what()), applicationTitle(), Icon::Error, Buttons::Ok);
}

} // namespace platform
