// The line editor of the prompt: libedit with the Emacs keys (or what the
// user's ~/.editrc sets), a history kept in ~/.wendle_history, incremental
// search, and Tab completion of names in scope, commands and file names.
#include "driver/lineeditor.h"

#include <histedit.h>
#include <locale.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>

#include "base/report.h"
#include "driver/driver.h"
#include "input/input.h"
#include "storage/storage.h"

namespace {

constexpr int HISTORY_SIZE = 1000;
// A byte that starts no character of the user's encoding goes through the
// editor as this code plus the byte and comes out as the byte again, so that
// the line reaches the reader exactly as it was typed.
constexpr wchar_t STRAY_BYTE = 0xDC00;

struct LineEditorState {
  EditLine* editor = nullptr;
  History* history = nullptr;
  bool unusable = false;         // the editor could not be set up: lines are read as typed
  locale_t encoding = nullptr;   // the user's character encoding, in force while a line is edited
  std::string historyFile;       // empty: the history is not kept across sessions
  std::string prompt;
  std::string line;              // the last line read, in bytes, with its newline
  std::string readAhead;         // bytes read while decoding a character, not yet used
  bool interrupted = false;      // Ctrl-C ended the line
  std::string rightOfCursor;     // the text the cursor had not reached then
};
LineEditorState lineEditor;

volatile std::sig_atomic_t windowChanged = 0;
volatile std::sig_atomic_t resumed = 0;
void noteWindowChange(int) { windowChanged = 1; }
void noteResume(int) { resumed = 1; }

// While a line is edited the editor works in the user's encoding, and a change
// of the window's size or a return from Ctrl-Z cuts its read short so that it
// redraws the line. Elsewhere neither may cut a program's read short.
class EditingScope {
 public:
  EditingScope() : outer(uselocale(lineEditor.encoding)) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = noteWindowChange;
    sigaction(SIGWINCH, &action, &outerWindowChange);
    action.sa_handler = noteResume;
    sigaction(SIGCONT, &action, &outerResume);
  }
  ~EditingScope() {
    sigaction(SIGWINCH, &outerWindowChange, nullptr);
    sigaction(SIGCONT, &outerResume, nullptr);
    uselocale(outer);
  }
  EditingScope(const EditingScope&) = delete;
  EditingScope& operator=(const EditingScope&) = delete;

 private:
  locale_t outer;
  struct sigaction outerWindowChange {};
  struct sigaction outerResume {};
};

bool terminalAtBothEnds() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) return false;
  int in = fileno(stdin);
  int out = fileno(stdout);
  return in >= 0 && out >= 0 && isatty(in) && isatty(out);
}

enum : int { END_OF_KEYS = -1, INTERRUPTED = -2 };

// Keys are read through standard input's own buffer, not beside it, so that a
// program run by the line, and the next prompt, read what was typed after it.
int readByte() {
  LineEditorState& e = lineEditor;
  if (!e.readAhead.empty()) {
    int b = static_cast<unsigned char>(e.readAhead[0]);
    e.readAhead.erase(0, 1);
    return b;
  }
  for (;;) {
    if (interruptRequested) return INTERRUPTED;
    errno = 0;
    int c = std::getc(stdin);
    if (c != EOF) return c;
    if (!std::ferror(stdin) || errno != EINTR) return END_OF_KEYS;
    std::clearerr(stdin);
    if (windowChanged) {
      windowChanged = 0;
      el_resize(e.editor);
      el_set(e.editor, EL_REFRESH);
    }
    if (resumed) {
      resumed = 0;
      el_set(e.editor, EL_PREP_TERM, 0);  // the shell may have left the terminal either way
      el_set(e.editor, EL_PREP_TERM, 1);
      el_set(e.editor, EL_REFRESH);
    }
  }
}

// The editor's key reader: one character, decoded in the user's encoding. Ctrl-C
// ends the line as an error; the editor then returns no line.
int readKey(EditLine* el, wchar_t* key) {
  char bytes[MB_LEN_MAX];
  std::size_t n = 0;
  for (;;) {
    int b = readByte();
    if (b == INTERRUPTED) {
      const LineInfo* shown = el_line(el);
      lineEditor.rightOfCursor.assign(shown->cursor, shown->lastchar);
      lineEditor.interrupted = true;
      return -1;
    }
    if (b == END_OF_KEYS) {
      if (n == 0) return 0;
      break;
    }
    bytes[n++] = static_cast<char>(b);
    std::mbstate_t state{};
    wchar_t w = 0;
    std::size_t used = std::mbrtowc(&w, bytes, n, &state);
    if (used == static_cast<std::size_t>(-2) && n < sizeof bytes) continue;
    if (used != static_cast<std::size_t>(-1) && used != static_cast<std::size_t>(-2)) {
      *key = w;
      return 1;
    }
    break;
  }
  // The first byte starts no character; those after it are read again.
  *key = STRAY_BYTE + static_cast<unsigned char>(bytes[0]);
  lineEditor.readAhead.insert(0, bytes + 1, n - 1);
  return 1;
}

std::string bytesOf(const wchar_t* text, int length) {
  std::string bytes;
  std::mbstate_t state{};
  char buffer[MB_LEN_MAX];
  for (int i = 0; i < length; i++) {
    wchar_t w = text[i];
    if (w >= STRAY_BYTE + 0x80 && w <= STRAY_BYTE + 0xFF) {
      bytes += static_cast<char>(w - STRAY_BYTE);
      continue;
    }
    std::size_t n = std::wcrtomb(buffer, w, &state);
    if (n == static_cast<std::size_t>(-1)) {
      bytes += '?';
      state = {};
    } else {
      bytes.append(buffer, n);
    }
  }
  return bytes;
}

char* promptText(EditLine*) { return lineEditor.prompt.data(); }

// ---------------------------------------------------------------------------
// Completion

bool isIdentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '\'';
}

bool isOneOf(const char* word, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (std::strcmp(word, w) == 0) return true;
  return false;
}

// The command a word at the start of the line names, as the command reader
// finds it: the whole word, or a colon and the first letter of the earliest entry.
const char* commandNamed(const std::string& word) {
  for (const CommandEntry* c = commandTable; c->word[0]; c++)
    if (word == c->word || (word.size() == 2 && c->word[1] == word[1])) return c->word;
  return nullptr;
}

std::vector<std::string> namesStartingWith(const std::string& start) {
  std::vector<std::string> names;
  for (int i = NAME_BASE; i < symbols.nameHw; i++) {
    Cell n(i);
    if (!listedByNames(n)) continue;
    const char* s = textToStr(name(n).text);
    if (std::strncmp(s, start.c_str(), start.size()) == 0) names.emplace_back(s);
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// Names relative to the current directory, as the commands take them; a
// folder's end in '/'. Hidden files are offered once their '.' is typed.
std::vector<std::string> fileNames(const std::string& word, bool foldersOnly) {
  std::size_t slash = word.rfind('/');
  std::string folder = slash == std::string::npos ? "" : word.substr(0, slash + 1);
  std::string start = word.substr(folder.size());
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
       it.increment(error)) {
    std::string entry = it->path().filename().string();
    if (entry.compare(0, start.size(), start) != 0 || (start.empty() && entry[0] == '.')) continue;
    std::error_code kindError;
    bool isFolder = it->is_directory(kindError);
    if (foldersOnly && !isFolder) continue;
    names.push_back(folder + entry + (isFolder ? "/" : ""));
  }
  std::sort(names.begin(), names.end());
  return names;
}

void listChoices(EditLine* el, const Completions& c) {
  int width = 80;
  el_get(el, EL_GETTC, "co", &width, nullptr);
  std::size_t longest = 0;
  for (const std::string& s : c.choices) longest = std::max(longest, s.size() - c.shownFrom);
  std::size_t column = longest + 2;
  std::size_t perLine = std::max<std::size_t>(1, (static_cast<std::size_t>(std::max(width, 2)) - 1) / column);
  std::fputc('\n', stdout);
  for (std::size_t i = 0; i < c.choices.size(); i++) {
    std::string shown = c.choices[i].substr(c.shownFrom);
    std::fputs(shown.c_str(), stdout);
    if ((i + 1) % perLine == 0 || i + 1 == c.choices.size())
      std::fputc('\n', stdout);
    else
      std::fprintf(stdout, "%*s", static_cast<int>(column - shown.size()), "");
  }
  std::fflush(stdout);
}

// Tab: adds what all choices share; a single choice is finished with a space
// (a folder with its '/'); when nothing can be added, the choices are listed.
unsigned char completeWord(EditLine* el, int) {
  const LineInfo* line = el_line(el);
  Completions c = completionsFor(std::string(line->buffer, line->cursor));
  if (c.choices.empty()) return CC_ERROR;
  std::string common = c.choices.front();
  for (const std::string& s : c.choices) {
    std::size_t k = 0;
    while (k < common.size() && k < s.size() && s[k] == common[k]) k++;
    common.resize(k);
  }
  std::string added = common.substr(c.word.size());
  if (c.choices.size() == 1 && common.back() != '/' && line->cursor == line->lastchar) added += ' ';
  if (!added.empty()) return el_insertstr(el, added.c_str()) == 0 ? CC_REFRESH : CC_ERROR;
  if (c.choices.size() == 1) return CC_NORM;
  listChoices(el, c);
  return CC_REDISPLAY;
}

// ---------------------------------------------------------------------------
// Setting up, and the history

bool openLineEditor() {
  LineEditorState& e = lineEditor;
  if (e.editor || e.unusable) return e.editor != nullptr;
  e.encoding = newlocale(LC_CTYPE_MASK, "", nullptr);
  if (!e.encoding) e.encoding = newlocale(LC_CTYPE_MASK, "C", nullptr);
  EditingScope scope;
  e.editor = el_init("wendle", stdin, stdout, stderr);
  e.history = history_init();
  if (!e.editor || !e.history) {
    e.unusable = true;
    return false;
  }
  HistEvent event;
  ::history(e.history, &event, H_SETSIZE, HISTORY_SIZE);
  ::history(e.history, &event, H_SETUNIQUE, 1);
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    e.historyFile = std::string(home) + "/.wendle_history";
    ::history(e.history, &event, H_LOAD, e.historyFile.c_str());  // none yet, or unreadable: an empty history
  }
  el_set(e.editor, EL_EDITOR, "emacs");
  el_set(e.editor, EL_PROMPT, promptText);
  el_set(e.editor, EL_GETCFN, readKey);
  el_set(e.editor, EL_HIST, ::history, e.history);
  // The wide form keeps these strings as given; the narrow one copies them for good.
  el_wset(e.editor, EL_ADDFN, L"wendle-complete", L"Complete a name, a command or a file name", completeWord);
  el_set(e.editor, EL_BIND, "^I", "wendle-complete", nullptr);
  el_set(e.editor, EL_BIND, "^R", "em-inc-search-prev", nullptr);
  el_source(e.editor, nullptr);  // the user's ~/.editrc, as every program built on this editor reads it
  return true;
}

// A history file that cannot be written keeps no history, and says nothing.
void remember(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.find_first_not_of(" \t") == std::string::npos) return;
  HistEvent event;
  ::history(lineEditor.history, &event, H_ENTER, line.c_str());
  if (!lineEditor.historyFile.empty()) ::history(lineEditor.history, &event, H_SAVE, lineEditor.historyFile.c_str());
}

}  // namespace

Completions completionsFor(const std::string& beforeCursor) {
  Completions c;
  std::size_t start = beforeCursor.find_first_not_of(" \t");
  if (start != std::string::npos && beforeCursor[start] == '!') return c;
  if (start != std::string::npos && beforeCursor[start] == ':') {
    std::size_t end = beforeCursor.find_first_of(" \t", start);
    if (end == std::string::npos) {
      c.word = beforeCursor.substr(start);
      for (const CommandEntry* e = commandTable; e->word[0]; e++)
        if (std::strncmp(e->word, c.word.c_str(), c.word.size()) == 0 && std::strcmp(e->word, ":!") != 0)
          c.choices.emplace_back(e->word);
      return c;
    }
    const char* command = commandNamed(beforeCursor.substr(start, end - start));
    if (command == nullptr) return c;
    if (isOneOf(command, {":load", ":also", ":project", ":edit", ":cd"})) {
      c.word = beforeCursor.substr(beforeCursor.find_last_of(" \t") + 1);
      c.choices = fileNames(c.word, std::strcmp(command, ":cd") == 0);
      c.shownFrom = c.word.rfind('/') + 1;  // 0 without a folder
      return c;
    }
    if (!isOneOf(command, {":type", ":find", ":info", ":names"})) return c;
  }
  std::size_t from = beforeCursor.size();
  while (from > 0 && isIdentChar(beforeCursor[from - 1])) from--;
  c.word = beforeCursor.substr(from);
  bool startsName = !c.word.empty() && !(c.word[0] >= '0' && c.word[0] <= '9') && c.word[0] != '\'';
  if (startsName) c.choices = namesStartingWith(c.word);
  return c;
}

const char* editLine(const char* prompt) {
  if (!terminalAtBothEnds() || !openLineEditor()) return nullptr;
  LineEditorState& e = lineEditor;
  std::fflush(stdout);
  e.prompt = std::string(prompt) + " ";
  for (;;) {
    e.interrupted = false;
    int count = 0;
    {
      EditingScope scope;
      const wchar_t* typed = el_wgets(e.editor, &count);
      if (typed != nullptr && count > 0) {
        e.line = bytesOf(typed, count);
        if (e.line.back() != '\n') e.line += '\n';
        remember(e.line);
        return e.line.c_str();
      }
    }
    if (!e.interrupted) return "";
    // The screen shows what it shows without the editor: the line, then ^C.
    std::fputs(e.rightOfCursor.c_str(), stdout);
    std::fputs("^C", stdout);
    pollInterrupt();  // abandons the command; should it not, the line is read again
  }
}

void closeLineEditor() {
  LineEditorState& e = lineEditor;
  if (e.editor) el_end(e.editor);
  if (e.history) history_end(e.history);
  if (e.encoding) freelocale(e.encoding);
  e = LineEditorState{};
}
