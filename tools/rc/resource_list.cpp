/*
 * Compiles a resource list into a set of resources and the input files they came from. The
 * constructor loads and tokenizes the list; run() then handles one statement at a time, with each
 * handler reading its operands from the shared cursor in_. File operands pass through fileName(),
 * which records them as inputs, and the loaded data ends up in out_. Before that, its type and id
 * are entered in seen_, which spans the whole list. An error throws, so the caller gets a complete
 * set or none.
 */
#include "resource_list.h"

#include "dialog_parser.h"
#include "parser_base.h"
#include "symbols.h"

#include <filesystem>
#include <map>
#include <utility>

namespace korvex::rc {
namespace {

namespace fs = std::filesystem;

// A value found under the name wins; the fallback serves when the lookup knows no such name.
uint32_t resourceType(const char* name, uint32_t fallback) {
    auto v = lookupValue(name);
    return v ? uint32_t(*v) : fallback;
}

class ListCompiler {
public:
    explicit ListCompiler(const std::string& listPath)
        : listPath_(listPath),
          base_(fs::path(listPath).parent_path()),
          in_(listPath, tokenize(listPath, readFile(listPath, listPath, 0))) {
        out_.inputs.push_back(fs::absolute(listPath).lexically_normal().string());
    }

    // Call it once: it uses up the tokens and moves out_ away.
    ResourceSet run() {
        in_.skipNewlines();
        while (!in_.at(TokenKind::End)) {
            // Saved before the operands are read, so errors and origins name the line where the
            // statement starts.
            int line = in_.peek().line;
            const Token& t =
                in_.expect(TokenKind::Word, "a statement (DIALOG, BITMAP, POINTER, RCDATA)");
            std::string kw = t.text;
            if (kw == "DIALOG") {
                dialogs(line);
            } else if (kw == "BITMAP") {
                uint32_t id = resourceId();
                bitmap(resourceType("RT_BITMAP", 2), id, line, "BITMAP");
            } else if (kw == "POINTER" || kw == "ICON") {
                uint32_t id = resourceId();
                bitmap(resourceType("RT_POINTER", 1), id, line, kw.c_str());
            } else if (kw == "RCDATA") {
                // Unlike the other statements, this one gives its type as a number before the id.
                // Type 0 is refused, but id 0 is allowed.
                uint32_t type = uint32_t(in_.ranged("resource type", 1, 0xffff));
                separator();
                uint32_t id = resourceId();
                std::string path = fileName();
                add(type, id, readBinaryFile(path, listPath_, line), line);
            } else {
                in_.fail(line, "unknown statement '" + kw + "'");
            }
            in_.expectLineEnd();
        }
        return std::move(out_);
    }

private:
    // The comma between operands is optional; after one, the next operand may be on a new line.
    void separator() {
        if (in_.accept(TokenKind::Comma)) in_.skipNewlines();
    }

    uint32_t resourceId() {
        uint32_t id = uint32_t(in_.ranged("resource id", 0, 0xffff));
        separator();
        return id;
    }

    // A file name, bare or quoted, relative to the list file.
    std::string fileName() {
        const Token& t = in_.peek();
        // A number is accepted because a file may be named 12; its spelling is used, not its
        // value. For any other kind expect() throws.
        if (t.kind != TokenKind::Word && t.kind != TokenKind::String && t.kind != TokenKind::Number)
            in_.expect(TokenKind::String, "a file name");
        in_.next();
        fs::path p(t.text);
        // For the list res/app.rc, the name ../img/a.bmp becomes img/a.bmp. An absolute name is
        // kept, and an empty base_ leaves a relative name unchanged.
        if (p.is_relative()) p = base_ / p;
        std::string s = p.lexically_normal().string();
        // Inputs are recorded as absolute paths, while the shorter form is returned for opening
        // the file and for messages.
        out_.inputs.push_back(fs::absolute(s).lexically_normal().string());
        return s;
    }

    void add(uint32_t type, uint32_t id, std::vector<uint8_t> data, int line) {
        std::string origin = listPath_ + ":" + std::to_string(line);
        // emplace leaves an existing entry alone, so on a clash it->second still tells where the
        // first definition stands.
        auto [it, fresh] = seen_.emplace(std::make_pair(type, id), origin);
        if (!fresh)
            in_.fail(line, "resource type " + std::to_string(type) + " id " + std::to_string(id) +
                               " is already defined at " + it->second);
        out_.resources.push_back(Resource{type, id, std::move(data), origin});
    }

    void bitmap(uint32_t type, uint32_t id, int line, const char* what) {
        std::string path = fileName();
        std::vector<uint8_t> bytes = readBinaryFile(path, listPath_, line);
        // The size is tested first, so the two signature bytes are not read from a file too short
        // to have them. The bytes are stored whole, header included.
        if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M')
            in_.fail(line, std::string(what) + ": '" + path + "' is not a BMP file");
        add(type, id, std::move(bytes), line);
    }

    // One statement can add many resources. It does not go through add(), because origins and
    // errors here name the dialog file and the dialog's own line. parseDialogs() has already
    // refused duplicates within one file; seen_ finds those between files, and an RCDATA entry
    // with the same type and id.
    void dialogs(int line) {
        std::string path = fileName();
        std::string text = readFile(path, listPath_, line);
        std::vector<ParsedDialog> parsed = parseDialogs(path, text);
        uint32_t type = resourceType("RT_DIALOG", 4);
        for (ParsedDialog& d : parsed) {
            std::string origin = path + ":" + std::to_string(d.line);
            auto [it, fresh] = seen_.emplace(std::make_pair(type, d.id), origin);
            if (!fresh)
                throw CompileError(
                    path, d.line,
                    "dialog " + std::to_string(d.id) + " is already defined at " + it->second);
            out_.resources.push_back(
                Resource{type, d.id, os2::controls::encodeTemplate(d.dialog), origin});
        }
    }

    std::string listPath_;
    fs::path base_;
    TokenReader in_;
    ResourceSet out_;
    // Maps type and id to the place of definition. The same id may be used again under another
    // type.
    std::map<std::pair<uint32_t, uint32_t>, std::string> seen_;
};

}  // namespace

ResourceSet compileList(const std::string& listPath) { return ListCompiler(listPath).run(); }

}  // namespace korvex::rc
