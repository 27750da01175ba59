/*
 * Keeps the one current Prompts pointer, which setPrompts() and PromptsScope change and the notice
 * functions reach through prompts(). It also holds the application title and works out how long
 * messages fit a box.
 */
#include "Prompts.h"

#include "Error.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

namespace {

Prompts* g_prompts = nullptr;

std::string& titleStorage()
{
    static std::string title = "Trovelin";
    return title;
}

} // namespace

Prompts& prompts()
{
    // Prompts must be installed before the first message; the pointer is not owned, so the object
    // must outlive its use.
    if (!g_prompts) throw std::logic_error("no Prompts installed");
    return *g_prompts;
}

void setPrompts(Prompts* p) { g_prompts = p; }

const std::string& applicationTitle() { return titleStorage(); }
void setApplicationTitle(std::string title) { titleStorage() = std::move(title); }

void showWarning(const std::string& text) { prompts().message(text, "Warning", Icon::Warning, Buttons::Ok); }
void showError(const std::string& text) { prompts().message(text, "Error", Icon::Error, Buttons::Ok); }

std::optional<std::size_t> linesBeforeMore(std::size_t lineCount, const std::function<int(std::size_t)>& rowsOf,
                                           int rows)
{
    std::size_t shown = 0;
    for (int used = 0; shown < lineCount; ++shown) {
        // A line reported as zero rows still takes one.
        used += std::max(1, rowsOf(shown));
        if (used > rows) break;
    }
    if (shown == lineCount) return std::nullopt;
    // Lines of 1, 2 and 3 rows in 5 rows of room stop at shown 2, giving 1; the result is never
    // below 1.
    return std::max<std::size_t>(shown, 2) - 1; // and the line to say there is more
}

std::string moreLinesLine(std::size_t more) { return "... and " + std::to_string(more) + " more lines"; }

int messageWrapWidth(int screenWidth, int dpi)
{
    const auto scaled = [dpi](int pixels) { return pixels * dpi / 96; };
    // At 96 dpi a 1920 pixel screen gives 500 - 80 = 420.
    return std::max(scaled(200), std::min(screenWidth / 2, scaled(500)) - scaled(80));
}

// Scopes must end in reverse order, or an older pointer is restored.
PromptsScope::PromptsScope(Prompts& p) : m_previous(g_prompts) { g_prompts = &p; }
PromptsScope::~PromptsScope() { g_prompts = m_previous; }

std::string withFullStop(std::string text)
{
    // The unsigned comparison puts UTF-8 bytes above '.', so accented endings get a stop too.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text += '.';
    return text;
}

void reportError(const std::exception& error)
{
    prompts().message(withFullStop(error.what()), applicationTitle(), Icon::Error, Buttons::Ok);
}

} // namespace platform
