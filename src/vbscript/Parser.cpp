/*
 * Turns the token list from tokenize into a Program (top-level statements, procedures, classes,
 * module variables and constants), or into one expression for evaluation. A recursive-descent
 * Parser keeps the token position, the procedure and class being parsed, and every NameExpr it
 * makes, split into procedure and top-level lists. Names are bound only after the whole text is
 * read (resolveAll), so a name used before its field, member or local is declared still resolves.
 * Errors are thrown as ScriptError at a token's line and column. A nesting counter and a per-node
 * expression depth bound recursion, and each node's size is added to Program::estimatedBytes.
 */
#include "vbscript/Parser.h"

#include "vbscript/Lexer.h"
#include "vbscript/ScriptError.h"

#include <QSet>

namespace vbs {

namespace {

// The limit on active NestingGuards, which are taken per block, per parseExpr, and per prefix Not
// or sign. Passing it raises CompileOutOfMemory instead of recursing further.
constexpr int kMaxNesting = 400;
// Expression trees are evaluated and freed recursively: keep them shallow.
constexpr int kMaxExpressionDepth = 1500;

// Words that are names unless they appear where the grammar expects them.
bool isContextualKeyword(Keyword k)
{
    // Keyword::None is what an ordinary identifier carries, so expectName and parsePrimary accept
    // plain names through this list. Reserved words such as If or Dim fall to the default case and
    // can never be names.
    switch (k) {
    case Keyword::Default:
    case Keyword::Error:
    case Keyword::Explicit:
    case Keyword::Get:
    case Keyword::Let:
    case Keyword::Preserve:
    case Keyword::Property:
    case Keyword::Resume:
    case Keyword::Step:
    case Keyword::None:
        return true;
    default:
        return false;
    }
}

// Used once: parseProgram and parseSingleExpression each create m_program, and parseProgram hands
// it to the caller.
class Parser
{
public:
    // The token list must end with an EndOfFile token. peek clamps to the last token, and every
    // parsing loop stops on EndOfFile.
    Parser(std::vector<Token> tokens, NameScope scope) : m_tokens(std::move(tokens)), m_scope(scope) {}

    std::unique_ptr<Program> parseProgram()
    {
        m_program = std::make_unique<Program>();
        // With no enders, the top-level block runs to EndOfFile. A stray End, Next or Loop is
        // reported by parseStatement.
        m_program->topLevel = parseBlock({});
        if (peek().kind != TokenKind::EndOfFile)
            failAt(peek(), unexpectedTokenError(peek()));
        // Names are bound only after the whole text is parsed. A class procedure can therefore use
        // a field or member declared below it, and Option Explicit applies wherever it appears.
        resolveAll();
        return std::move(m_program);
    }

    // Used for evaluated text. Separators may surround the expression, and m_inEval lets Me appear
    // outside a class. resolveAll is not run; each name is bound Dynamic and looked up at run
    // time.
    ExprPtr parseSingleExpression()
    {
        m_program = std::make_unique<Program>();
        m_inEval = true;
        skipSeparators();
        ExprPtr e = parseExpr();
        skipSeparators();
        if (peek().kind != TokenKind::EndOfFile)
            failAt(peek(), ErrorCode::ExpectedEndOfStatement);
        for (NameExpr *n : m_topNames)
            n->binding.kind = NameBinding::Kind::Dynamic;
        return e;
    }

private:
    // ---- token helpers -----------------------------------------------------

    const Token &peek(size_t ahead = 0) const
    {
        // Lookahead past the end keeps returning the final EndOfFile token.
        const size_t i = qMin(m_pos + ahead, m_tokens.size() - 1);
        return m_tokens[i];
    }
    const Token &next()
    {
        // next never moves past the last token, so a loop that calls it at the end sees EndOfFile
        // again.
        const Token &t = m_tokens[m_pos];
        if (m_pos + 1 < m_tokens.size())
            ++m_pos;
        return t;
    }
    bool isKeyword(Keyword k, size_t ahead = 0) const
    {
        const Token &t = peek(ahead);
        // Keywords arrive as Identifier tokens tagged with their keyword, so literals and
        // punctuation never match.
        return t.kind == TokenKind::Identifier && t.keyword == k;
    }
    bool accept(Keyword k)
    {
        if (!isKeyword(k))
            return false;
        next();
        return true;
    }
    bool accept(TokenKind kind)
    {
        if (peek().kind != kind)
            return false;
        next();
        return true;
    }
    void expect(Keyword k, ErrorCode error)
    {
        if (!accept(k))
            failAt(peek(), error);
    }
    void expect(TokenKind kind, ErrorCode error)
    {
        if (!accept(kind))
            failAt(peek(), error);
    }
    bool atEndOfStatement() const
    {
        const TokenKind k = peek().kind;
        return k == TokenKind::EndOfStatement || k == TokenKind::EndOfFile;
    }
    void skipSeparators()
    {
        while (peek().kind == TokenKind::EndOfStatement)
            next();
    }

    // Every parse error goes through here and carries the position of the token that caused it.
    [[noreturn]] static void failAt(const Token &t, ErrorCode code)
    {
        ScriptError e(code);
        e.setPosition(t.line, t.column);
        throw e;
    }

    static ErrorCode unexpectedTokenError(const Token &t)
    {
        // A stray Next or Loop gets its own message; anything else that cannot start a statement
        // gets ExpectedStatement.
        if (t.kind == TokenKind::Identifier && t.keyword == Keyword::Next)
            return ErrorCode::UnexpectedNext;
        if (t.kind == TokenKind::Identifier && t.keyword == Keyword::Loop)
            return ErrorCode::LoopWithoutDo;
        return ErrorCode::ExpectedStatement;
    }

    // A name token: identifiers and non-reserved words; after '.' any word.
    QString expectName(bool anyWord = false)
    {
        const Token &t = peek();
        // Without anyWord only plain names and contextual keywords are accepted. After a dot, any
        // word is accepted, reserved ones included. The text is returned as written, and callers
        // lowercase it for lookups.
        if (t.kind != TokenKind::Identifier || (!anyWord && !isContextualKeyword(t.keyword)))
            failAt(t, ErrorCode::ExpectedIdentifier);
        next();
        return t.text;
    }

    struct NestingGuard {
        // The counter is restored by the destructor, also when a ScriptError unwinds through the
        // guard.
        explicit NestingGuard(Parser &p) : parser(p)
        {
            if (++parser.m_nesting > kMaxNesting)
                failAt(parser.peek(), ErrorCode::CompileOutOfMemory);
        }
        ~NestingGuard() { --parser.m_nesting; }
        Parser &parser;
    };

    // An allocation's cost beyond its own size (header, rounding).
    static constexpr qint64 kAllocationBytes = 16;

    // Each allocation counts its size plus kAllocationBytes, so a 40-byte node adds 56.
    void noteAllocated(qint64 bytes) { m_program->estimatedBytes += bytes + kAllocationBytes; }

    template <typename T>
    std::unique_ptr<T> makeNode(const Token &at)
    {
        // The cost is recorded before the node is made. Every node takes the token's position for
        // run-time error reports.
        noteAllocated(qint64(sizeof(T)));
        auto node = std::make_unique<T>();
        node->line = at.line;
        node->column = at.column;
        return node;
    }

    // ---- names -------------------------------------------------------------

    std::unique_ptr<NameExpr> makeName(const Token &at, const QString &text)
    {
        auto n = makeNode<NameExpr>(at);
        n->name = text;
        // Lookups and resolution use the lowercase form, which makes names case-insensitive; the
        // original spelling is kept for display.
        n->lower = text.toLower();
        noteAllocated(qint64(text.size()) * 4); // the name in two spellings
        // Recorded in the list of the current procedure or of the top level, so that resolveAll
        // can bind the name after parsing.
        if (m_proc)
            m_procNames.push_back(n.get());
        else
            m_topNames.push_back(n.get());
        return n;
    }

    void declareLocal(const Token &at, const QString &lower)
    {
        // Parameters, Dim'd locals and local Consts share one namespace per procedure. Slots are
        // numbered in declaration order: Function F(a) gives a = 0 and the return slot 1, and a
        // later Dim c gets 2.
        if (m_proc->localSlots.contains(lower) || m_localConsts.contains(lower))
            failAt(at, ErrorCode::NameRedefined);
        m_proc->localSlots.insert(lower, m_proc->slotCount++);
    }

    // Variables, constants and classes of one piece of code share one set of
    // names: declaring one twice is an error (procedures may be redefined).
    void declareTopLevel(const Token &at, const QString &lower)
    {
        // The set spans the whole text given to this parser, so a duplicate Dim, Const or Class
        // anywhere at top level is an error.
        if (m_topLevelDeclared.contains(lower))
            failAt(at, ErrorCode::NameRedefined);
        m_topLevelDeclared.insert(lower);
    }

    // ---- blocks and statements ---------------------------------------------

    // Parses statements until one of `enders` starts a statement (not consumed).
    Block parseBlock(std::initializer_list<Keyword> enders)
    {
        // Each nested block takes one NestingGuard.
        NestingGuard guard(*this);
        Block block;
        while (true) {
            skipSeparators();
            const Token &t = peek();
            if (t.kind == TokenKind::EndOfFile)
                break;
            if (t.kind == TokenKind::Identifier && std::find(enders.begin(), enders.end(), t.keyword) != enders.end())
                break;
            StmtPtr s = parseStatement();
            // Declarations, procedures, classes, Stop and Option produce no statement and add
            // nothing to the block.
            if (s)
                block.push_back(std::move(s));
            // The ender itself is left for the caller to consume with expect or expectEnd.
            endStatement(enders);
        }
        return block;
    }

    // After a statement: a separator, or a block ender on the same line
    // ("x = 1 End Sub", "Else x = 0 End If").
    void endStatement(std::initializer_list<Keyword> enders)
    {
        const Token &t = peek();
        if (t.kind == TokenKind::EndOfStatement || t.kind == TokenKind::EndOfFile)
            return;
        if (t.kind == TokenKind::Identifier && std::find(enders.begin(), enders.end(), t.keyword) != enders.end())
            return;
        failAt(t, ErrorCode::ExpectedEndOfStatement);
    }

    StmtPtr parseStatement()
    {
        const Token &t = peek();
        // A leading dot is a With member: ".Name = x" or ".Refresh".
        if (t.kind == TokenKind::Dot)
            return parseNameStatement();
        if (t.kind != TokenKind::Identifier)
            failAt(t, t.kind == TokenKind::Literal ? ErrorCode::ExpectedStatement : ErrorCode::ExpectedStatement);
        switch (t.keyword) {
        // The Dim token was consumed, but t still refers to it because the token vector is never
        // changed.
        case Keyword::Dim: next(); return parseDim(t, true);
        case Keyword::Public:
        case Keyword::Private: return parseAccessStatement();
        case Keyword::Const: next(); return parseConst(t);
        case Keyword::ReDim: return parseReDim();
        case Keyword::If: return parseIf();
        case Keyword::Select: return parseSelect();
        case Keyword::For: return parseFor();
        case Keyword::Do: return parseDo();
        case Keyword::While: return parseWhile();
        case Keyword::With: return parseWith();
        case Keyword::Exit: return parseExit();
        case Keyword::On: return parseOnError();
        case Keyword::Option: return parseOption();
        case Keyword::Erase: return parseErase();
        case Keyword::Call: return parseCall();
        case Keyword::Set: return parseSet();
        case Keyword::Sub:
        // Procedures and classes are stored on the Program or the class and yield no statement.
        case Keyword::Function: parseProcedure(true, false); return nullptr;
        case Keyword::Class: parseClass(); return nullptr;
        // Stop is accepted and dropped.
        case Keyword::Stop: next(); return nullptr;
        case Keyword::Property: // a variable unless it starts a declaration
            if (isKeyword(Keyword::Get, 1) || isKeyword(Keyword::Let, 1) || isKeyword(Keyword::Set, 1))
                failAt(t, ErrorCode::MustBeInsideClass);
            return parseNameStatement();
        case Keyword::Me: return parseNameStatement();
        case Keyword::Default:
            if (isKeyword(Keyword::Function, 1) || isKeyword(Keyword::Sub, 1) || isKeyword(Keyword::Property, 1))
                failAt(t, ErrorCode::DefaultNotOnMember);
            return parseNameStatement();
        default:
            // Randomize is recognised by its text. Followed by "=" it is an ordinary variable, as
            // in "Randomize = 3".
            if (t.lower == u"randomize" && !isAssignmentAhead())
                return parseRandomize();
            if (isContextualKeyword(t.keyword))
                return parseNameStatement();
            failAt(t, unexpectedTokenError(t));
        }
    }

    bool isAssignmentAhead() const { return peek(1).kind == TokenKind::Equal; }

    StmtPtr parseAccessStatement()
    {
        const Token &start = next(); // Public / Private
        // Public or Private matters only for class fields and procedures; parseDim ignores it
        // elsewhere.
        const bool isPublic = start.keyword == Keyword::Public;
        if (isKeyword(Keyword::Default)) {
            const Token &d = next();
            // Default needs Public, a class, and a Sub, Function or Property right after it.
            if (!isPublic)
                failAt(d, ErrorCode::DefaultNeedsPublic);
            if (!m_class)
                failAt(d, ErrorCode::MustBeInsideClass);
            if (!isKeyword(Keyword::Function) && !isKeyword(Keyword::Sub) && !isKeyword(Keyword::Property))
                failAt(peek(), ErrorCode::DefaultNotOnMember);
            parseProcedure(true, true);
            return nullptr;
        }
        if (isKeyword(Keyword::Sub) || isKeyword(Keyword::Function) || isKeyword(Keyword::Property)) {
            parseProcedure(isPublic, false);
            return nullptr;
        }
        if (accept(Keyword::Const))
            return parseConst(start);
        return parseDim(start, isPublic);
    }

    // ---- declarations ------------------------------------------------------

    StmtPtr parseDim(const Token &at, bool isPublic)
    {
        auto dim = makeNode<DimStmt>(at);
        do {
            const Token &nameToken = peek();
            DimVar var;
            // Each variable is a name with optional bounds: Dim a, b(3), c(2, 4).
            const QString name = expectName();
            if (accept(TokenKind::LParen)) {
                var.isArray = true;
                if (!accept(TokenKind::RParen)) {
                    do {
                        var.upperBounds.push_back(parseIntegerConstant());
                    } while (accept(TokenKind::Comma));
                    expect(TokenKind::RParen, ErrorCode::ExpectedRParen);
                }
            }
            const QString lower = name.toLower();
            // In a class body outside any procedure, the variable becomes a field and no statement
            // is emitted.
            if (m_class && !m_proc) {
                addField(nameToken, name, isPublic, var);
                continue;
            }
            if (m_proc) {
                declareLocal(nameToken, lower);
                // A procedure's scalar local only needs its slot. A local with bounds still needs
                // a run-time statement to allocate the array.
                if (var.upperBounds.empty())
                    continue; // other locals need no run-time statement
            } else {
                // Top-level variables always get a statement.
                declareTopLevel(nameToken, lower);
            }
            var.name = makeName(nameToken, name);
            dim->vars.push_back(std::move(var));
        } while (accept(TokenKind::Comma));
        // A Dim of only scalar locals, such as "Dim a, b" in a Sub, yields no statement.
        if (dim->vars.empty())
            return nullptr;
        if (!m_proc) {
            // These pointers point into the DimStmt's own vector, which is complete by now, so
            // they stay valid while the statement exists.
            for (const DimVar &v : dim->vars)
                m_program->variables.push_back(&v);
        }
        return dim;
    }

    qint32 parseIntegerConstant()
    {
        const Token &t = peek();
        // Dim bounds must be an Integer or Long literal. A sign is a separate token, so "Dim
        // a(-1)" and "Dim a(2.5)" fail, as does a Const name.
        if (t.kind != TokenKind::Literal || !t.value.isNumeric())
            failAt(t, ErrorCode::ExpectedIntegerConstant);
        next();
        const VarType type = t.value.type();
        if (type == VarType::Integer)
            return t.value.asInteger();
        if (type == VarType::Long)
            return t.value.asLong();
        failAt(t, ErrorCode::ExpectedIntegerConstant);
    }

    void addField(const Token &at, const QString &name, bool isPublic, const DimVar &var)
    {
        const QString lower = name.toLower();
        // Fields share names with the class's procedures: a field and a member with the same name
        // cannot coexist.
        if (m_class->fieldIndex.contains(lower) || m_class->members.contains(lower))
            failAt(at, ErrorCode::NameRedefined);
        FieldDef field;
        field.name = name;
        field.lower = lower;
        field.isPublic = isPublic;
        field.isArray = var.isArray;
        field.upperBounds = var.upperBounds;
        // A field's index is its declaration order and is used later as the NameBinding slot.
        m_class->fieldIndex.insert(lower, int(m_class->fields.size()));
        m_class->fields.push_back(std::move(field));
    }

    StmtPtr parseConst(const Token &at)
    {
        do {
            const Token &nameToken = peek();
            const QString name = expectName();
            expect(TokenKind::Equal, ErrorCode::ExpectedEquals);
            const Variant value = parseConstantValue();
            const QString lower = name.toLower();
            // Inside a procedure the constant goes to m_localConsts, where resolution turns uses
            // of it into Constant bindings. Because m_proc is tested first, a Const inside a class
            // method is local.
            if (m_proc) {
                if (m_proc->localSlots.contains(lower) || m_localConsts.contains(lower))
                    failAt(nameToken, ErrorCode::NameRedefined);
                m_localConsts.insert(lower, value);
            } else if (m_class) {
                // A Const directly in a class body is rejected.
                failAt(at, ErrorCode::ExpectedStatement);
            } else {
                declareTopLevel(nameToken, lower);
                m_program->constants.push_back({name, lower, value});
            }
        } while (accept(TokenKind::Comma));
        // Constants are compile-time values and never produce a statement.
        return nullptr;
    }

    Variant parseConstantValue()
    {
        bool negate = false;
        // Any run of signs before the value is folded: "- -5" is 5, and "+-+3" is -3.
        while (peek().kind == TokenKind::Minus || peek().kind == TokenKind::Plus) {
            if (next().kind == TokenKind::Minus)
                negate = !negate;
        }
        const Token &t = peek();
        Variant value;
        // Only a literal or True, False, Empty, Null or Nothing is accepted; "Const a = 1 + 2"
        // fails after the 1.
        if (t.kind == TokenKind::Literal) {
            value = t.value;
        } else if (isKeyword(Keyword::True)) {
            value = true;
        } else if (isKeyword(Keyword::False)) {
            value = false;
        } else if (isKeyword(Keyword::Empty)) {
            value = Variant();
        } else if (isKeyword(Keyword::Null)) {
            value = Variant::null();
        } else if (isKeyword(Keyword::Nothing)) {
            value = Variant::nothing();
        } else {
            failAt(t, ErrorCode::ExpectedLiteralConstant);
        }
        next();
        if (negate)
            value = negateLiteral(t, value);
        return value;
    }

    Variant negateLiteral(const Token &at, const Variant &v)
    {
        switch (v.type()) {
        // Integer has no +32768, so negating -32768 gives Long 32768.
        case VarType::Integer: return v.asInteger() == -32768 ? Variant::fromLong(32768) : Variant::fromInteger(qint16(-v.asInteger()));
        // Likewise, negating the smallest Long gives Double 2147483648.
        case VarType::Long: return v.asLong() == INT_MIN ? Variant(2147483648.0) : Variant::fromLong(-v.asLong());
        case VarType::Double: return Variant(-v.asDouble());
        // -True is 1 and -False is 0, as Integer. A String, Date or other literal cannot be
        // negated.
        case VarType::Boolean: return Variant::fromInteger(v.asBool() ? 1 : 0);
        default: failAt(at, ErrorCode::ExpectedLiteralConstant);
        }
    }

    StmtPtr parseReDim()
    {
        auto redim = makeNode<ReDimStmt>(next());
        redim->preserve = accept(Keyword::Preserve);
        do {
            ReDimItem item;
            const Token &nameToken = peek();
            if (nameToken.kind == TokenKind::Dot) {
                // A target starting with a dot is a With member such as ".arr" or ".o.arr".
                item.target = parsePostfixNoCall();
            } else {
                item.target = makeName(nameToken, expectName());
            }
            expect(TokenKind::LParen, ErrorCode::ExpectedLParen);
            do {
                // Unlike Dim, ReDim bounds are full expressions evaluated at run time.
                item.upperBounds.push_back(parseExpr());
            } while (accept(TokenKind::Comma));
            expect(TokenKind::RParen, ErrorCode::ExpectedRParen);
            redim->items.push_back(std::move(item));
        } while (accept(TokenKind::Comma));
        return redim;
    }

    // ---- control flow ------------------------------------------------------

    StmtPtr parseIf()
    {
        auto stmt = makeNode<IfStmt>(next());
        IfBranch first;
        first.condition = parseExpr();
        expect(Keyword::Then, ErrorCode::ExpectedThen);
        // Anything after Then on the same line selects the single-line form.
        if (!atEndOfStatement() || peek().colon) { // "If c Then x" and "If c Then : x"
            parseSingleLineIf(*stmt, std::move(first));
            return stmt;
        }
        // The block stops at ElseIf, Else or End. A stray "End Sub" inside an If ends it here, and
        // expectEnd then reports ExpectedIf.
        first.body = parseBlock({Keyword::ElseIf, Keyword::Else, Keyword::End});
        stmt->branches.push_back(std::move(first));
        while (true) {
            if (accept(Keyword::ElseIf)) {
                IfBranch branch;
                branch.condition = parseExpr();
                expect(Keyword::Then, ErrorCode::ExpectedThen);
                branch.body = parseBlock({Keyword::ElseIf, Keyword::Else, Keyword::End});
                stmt->branches.push_back(std::move(branch));
            } else if (accept(Keyword::Else)) {
                // Once Else has been seen only End If may follow, so an ElseIf after Else is
                // reported there.
                stmt->elseBody = parseBlock({Keyword::End});
                expectEnd(Keyword::If, ErrorCode::ExpectedIf);
                break;
            } else {
                expectEnd(Keyword::If, ErrorCode::ExpectedIf);
                break;
            }
        }
        return stmt;
    }

    void expectEnd(Keyword what, ErrorCode error)
    {
        expect(Keyword::End, ErrorCode::ExpectedEnd);
        expect(what, error);
    }

    // If c Then a : b Else d : e   (all on one line)
    void parseSingleLineIf(IfStmt &stmt, IfBranch first)
    {
        // body points at the local first.body, and first is moved into the statement only at the
        // end. Moving it earlier would leave body pointing at a moved-from branch.
        Block *body = &first.body;
        while (true) {
            const Token &t = peek();
            if (t.kind == TokenKind::EndOfFile)
                break;
            if (t.kind == TokenKind::EndOfStatement) {
                // Colons join statements; a real line break ends the single-line If.
                if (!t.colon)
                    break;
                next();
                continue;
            }
            if (isKeyword(Keyword::Else)) {
                // A second Else on the line is an error.
                if (body == &stmt.elseBody)
                    failAt(t, ErrorCode::ExpectedEndOfStatement);
                next();
                body = &stmt.elseBody;
                continue;
            }
            if (isKeyword(Keyword::End) && isKeyword(Keyword::If, 1)) { // "If c Then x End If"
                next();
                next();
                break;
            }
            StmtPtr s = parseStatement();
            if (s)
                body->push_back(std::move(s));
            // After each statement only a line end, Else or End may follow.
            if (!atEndOfStatement() && !isKeyword(Keyword::Else) && !isKeyword(Keyword::End))
                failAt(peek(), ErrorCode::ExpectedEndOfStatement);
        }
        stmt.branches.insert(stmt.branches.begin(), std::move(first));
    }

    StmtPtr parseSelect()
    {
        auto stmt = makeNode<SelectStmt>(next());
        expect(Keyword::Case, ErrorCode::ExpectedCase);
        stmt->subject = parseExpr();
        while (true) {
            skipSeparators();
            if (isKeyword(Keyword::End))
                break;
            const Token &c = peek();
            if (!accept(Keyword::Case))
                failAt(c, ErrorCode::ExpectedCase);
            if (accept(Keyword::Else)) {
                stmt->hasElse = true;
                // Case Else must be the last clause; a Case after it raises ExpectedEnd.
                stmt->elseBody = parseBlock({Keyword::End, Keyword::Case});
                skipSeparators();
                if (isKeyword(Keyword::Case))
                    failAt(peek(), ErrorCode::ExpectedEnd);
                break;
            }
            CaseClause clause;
            do {
                // A Case lists one or more comma-separated expressions, and the body runs to the
                // next Case or the End.
                clause.values.push_back(parseExpr());
            } while (accept(TokenKind::Comma));
            clause.body = parseBlock({Keyword::Case, Keyword::End});
            stmt->cases.push_back(std::move(clause));
        }
        expectEnd(Keyword::Select, ErrorCode::ExpectedSelect);
        return stmt;
    }

    struct LoopScope {
        // Counts the enclosing For or Do loops so that parseExit can check Exit For and Exit Do.
        // The destructor restores the count even when parsing throws.
        LoopScope(int &counter) : c(counter) { ++c; }
        ~LoopScope() { --c; }
        int &c;
    };

    StmtPtr parseFor()
    {
        const Token &forToken = next();
        if (accept(Keyword::Each)) {
            auto stmt = makeNode<ForEachStmt>(forToken);
            stmt->variable = parseLoopVariable();
            expect(Keyword::In, ErrorCode::ExpectedIn);
            stmt->collection = parseExpr();
            LoopScope scope(m_forDepth);
            stmt->body = parseBlock({Keyword::Next});
            expectNext();
            return stmt;
        }
        auto stmt = makeNode<ForStmt>(forToken);
        stmt->variable = parseLoopVariable();
        expect(TokenKind::Equal, ErrorCode::ExpectedEquals);
        stmt->from = parseExpr();
        expect(Keyword::To, ErrorCode::ExpectedTo);
        stmt->to = parseExpr();
        // Without Step the statement's step stays empty.
        if (accept(Keyword::Step))
            stmt->step = parseExpr();
        LoopScope scope(m_forDepth);
        stmt->body = parseBlock({Keyword::Next});
        expectNext();
        return stmt;
    }

    ExprPtr parseLoopVariable()
    {
        const Token &t = peek();
        // A loop variable must be a plain name, not a member or an array element.
        if (t.kind != TokenKind::Identifier || !isContextualKeyword(t.keyword))
            failAt(t, ErrorCode::ExpectedIdentifier);
        next();
        return makeName(t, t.text);
    }

    void expectNext()
    {
        expect(Keyword::Next, ErrorCode::ExpectedNext);
    }

    StmtPtr parseDo()
    {
        auto stmt = makeNode<DoStmt>(next());
        if (accept(Keyword::While)) {
            stmt->test = DoStmt::Test::PreWhile;
            stmt->condition = parseExpr();
        } else if (accept(Keyword::Until)) {
            stmt->test = DoStmt::Test::PreUntil;
            stmt->condition = parseExpr();
        } else if (!atEndOfStatement()) {
            failAt(peek(), ErrorCode::ExpectedWhileUntilOrEnd);
        }
        {
            // The braces limit the depth count to the body.
            LoopScope scope(m_doDepth);
            stmt->body = parseBlock({Keyword::Loop});
        }
        expect(Keyword::Loop, ErrorCode::ExpectedLoop);
        // A bottom condition is read only when the top has none. In "Do While a ... Loop Until b",
        // the Until is left unread and endStatement reports ExpectedEndOfStatement.
        if (stmt->test == DoStmt::Test::None) {
            if (accept(Keyword::While)) {
                stmt->test = DoStmt::Test::PostWhile;
                stmt->condition = parseExpr();
            } else if (accept(Keyword::Until)) {
                stmt->test = DoStmt::Test::PostUntil;
                stmt->condition = parseExpr();
            }
        }
        return stmt;
    }

    StmtPtr parseWhile()
    {
        auto stmt = makeNode<WhileStmt>(next());
        // While ... Wend does not count as a Do, so Exit Do inside it is valid only within an
        // outer Do.
        stmt->condition = parseExpr();
        stmt->body = parseBlock({Keyword::Wend});
        expect(Keyword::Wend, ErrorCode::ExpectedWend);
        return stmt;
    }

    StmtPtr parseWith()
    {
        auto stmt = makeNode<WithStmt>(next());
        stmt->object = parseExpr();
        // Inside the body, ".name" parses as a MemberExpr with no object (see parsePrimary).
        stmt->body = parseBlock({Keyword::End});
        expectEnd(Keyword::With, ErrorCode::ExpectedWith);
        return stmt;
    }

    StmtPtr parseExit()
    {
        const Token &exitToken = next();
        auto stmt = makeNode<ExitStmt>(exitToken);
        const Token &what = peek();
        bool valid = false;
        if (accept(Keyword::Do)) {
            stmt->what = ExitStmt::What::Do;
            // Exit Do and Exit For need an enclosing loop of that kind. Exit Function and Exit Sub
            // must match the current procedure's kind, and Exit Property accepts any Property
            // procedure.
            valid = m_doDepth > 0;
        } else if (accept(Keyword::For)) {
            stmt->what = ExitStmt::What::For;
            valid = m_forDepth > 0;
        } else if (accept(Keyword::Function)) {
            stmt->what = ExitStmt::What::Procedure;
            valid = m_proc && m_proc->kind == Procedure::Kind::Function;
        } else if (accept(Keyword::Sub)) {
            stmt->what = ExitStmt::What::Procedure;
            valid = m_proc && m_proc->kind == Procedure::Kind::Sub;
        } else if (accept(Keyword::Property)) {
            stmt->what = ExitStmt::What::Procedure;
            valid = m_proc && m_proc->kind != Procedure::Kind::Sub && m_proc->kind != Procedure::Kind::Function;
        } else {
            // A missing or unknown word after Exit is reported at that word; a misplaced valid one
            // at the Exit token.
            failAt(what, ErrorCode::InvalidExit);
        }
        if (!valid)
            failAt(exitToken, ErrorCode::InvalidExit);
        return stmt;
    }

    StmtPtr parseOnError()
    {
        auto stmt = makeNode<OnErrorStmt>(next());
        expect(Keyword::Error, ErrorCode::SyntaxError);
        if (accept(Keyword::Resume)) {
            expect(Keyword::Next, ErrorCode::SyntaxError);
            stmt->resumeNext = true;
        } else if (accept(Keyword::GoTo)) {
            const Token &zero = peek();
            // Only "On Error GoTo 0" with an Integer literal 0 is accepted. It leaves resumeNext
            // false.
            if (zero.kind != TokenKind::Literal || zero.value.type() != VarType::Integer || zero.value.asInteger() != 0)
                failAt(zero, ErrorCode::SyntaxError);
            next();
        } else {
            failAt(peek(), ErrorCode::SyntaxError);
        }
        return stmt;
    }

    StmtPtr parseOption()
    {
        next();
        expect(Keyword::Explicit, ErrorCode::SyntaxError);
        // Applies to the whole program wherever it appears, since resolveAll copies it into every
        // procedure.
        m_program->optionExplicit = true;
        return nullptr;
    }

    StmtPtr parseErase()
    {
        auto stmt = makeNode<EraseStmt>(next());
        const Token &t = peek();
        // Erase takes exactly one plain name.
        stmt->target = makeName(t, expectName());
        return stmt;
    }

    StmtPtr parseRandomize()
    {
        auto stmt = makeNode<RandomizeStmt>(next());
        // The seed is optional and is left out when the line ends or an Else or End follows in a
        // single-line If.
        if (!atEndOfStatement() && !isKeyword(Keyword::Else) && !isKeyword(Keyword::End))
            stmt->seed = parseExpr();
        return stmt;
    }

    StmtPtr parseCall()
    {
        auto stmt = makeNode<CallStmt>(next());
        ExprPtr chain = parsePostfix();
        // "Call F(a, b)" moves the call's target and arguments onto the statement, so its
        // parentheses are the argument list. "Call F" has no arguments.
        if (chain->kind == Expr::Kind::Call) {
            auto *call = static_cast<CallExpr *>(chain.get());
            stmt->target = std::move(call->target);
            stmt->args = std::move(call->args);
        } else {
            stmt->target = std::move(chain);
        }
        return stmt;
    }

    StmtPtr parseSet()
    {
        auto stmt = makeNode<AssignStmt>(next());
        stmt->isSet = true;
        stmt->target = parsePostfix();
        // A Set target must be a name, member or call (an array element or indexed property).
        checkAssignable(*stmt->target);
        expect(TokenKind::Equal, ErrorCode::ExpectedEquals);
        stmt->value = parseExpr();
        return stmt;
    }

    void checkAssignable(const Expr &target)
    {
        // For example, "(a) = 1" is parsed as a Paren and rejected at its own position.
        if (target.kind != Expr::Kind::Name && target.kind != Expr::Kind::Member && target.kind != Expr::Kind::Call) {
            ScriptError e(ErrorCode::ExpectedStatement);
            e.setPosition(target.line, target.column);
            throw e;
        }
    }

    // A statement starting with a name: assignment or a call.
    StmtPtr parseNameStatement()
    {
        const Token &start = peek();
        const size_t namesBefore = m_proc ? m_procNames.size() : m_topNames.size();
        (void)namesBefore;
        size_t lastParen = 0;
        size_t namesAtParen = 0;
        ExprPtr chain = parsePostfix(&lastParen, &namesAtParen);
        // Right after a statement's chain, "=" always means assignment, never comparison.
        if (peek().kind == TokenKind::Equal) {
            next();
            auto stmt = makeNode<AssignStmt>(start);
            checkAssignable(*chain);
            stmt->target = std::move(chain);
            stmt->value = parseExpr();
            // Flags "s = s & x" forms for the evaluator.
            markAppend(*stmt);
            return stmt;
        }
        auto stmt = makeNode<CallStmt>(start);
        if (atStatementBoundary()) {
            if (ExprPtr argument = parenthesisedFirstArgument(chain)) {
                stmt->target = std::move(chain);
                stmt->args.push_back(std::move(argument));
                return stmt;
            }
            // "F(x)" closing the statement passes x wrapped in a ParenExpr, as a value. "F(a, b)"
            // raises ParenthesesOnSubCall, and "F()" passes nothing.
            if (chain->kind == Expr::Kind::Call) {
                auto *call = static_cast<CallExpr *>(chain.get());
                if (call->args.size() > 1)
                    failAt(start, ErrorCode::ParenthesesOnSubCall);
                stmt->target = std::move(call->target);
                if (call->args.size() == 1 && call->args[0]->kind != Expr::Kind::Missing) {
                    auto paren = std::make_unique<ParenExpr>();
                    paren->line = call->args[0]->line;
                    paren->column = call->args[0]->column;
                    paren->inner = std::move(call->args[0]);
                    stmt->args.push_back(std::move(paren));
                }
            } else {
                stmt->target = std::move(chain);
            }
            return stmt;
        }
        // The chain stopped inside an expression, as in "F (a + 1) * 2, 3". The parser rewinds to
        // the '(' recorded by parsePostfix and parses again from there as the first argument. The
        // discarded chain's NameExprs are freed with it, so they must first be dropped from the
        // name list so that resolveAll does not write to them.
        if (chain->kind == Expr::Kind::Call && lastParen != 0) {
            // "F (a + 1) * 2, 3": the parenthesis starts the first argument.
            auto *call = static_cast<CallExpr *>(chain.get());
            // For "F (a)(1) + 2", the innermost call is the one whose target is F.
            while (call->target->kind == Expr::Kind::Call) // "F (a)(1) + 2"
                call = static_cast<CallExpr *>(call->target.get());
            stmt->target = std::move(call->target);
            forgetNamesFrom(namesAtParen);
            m_pos = lastParen;
        } else {
            stmt->target = std::move(chain);
        }
        // The remaining arguments are comma-separated without parentheses; empty positions become
        // Missing.
        stmt->args = parseArgumentList(false);
        return stmt;
    }

    // "MsgBox (a)(1)" and "MsgBox (o).Name": the parenthesis after the
    // procedure's name (with a space before it) opens its one argument, which
    // the rest of the chain belongs to. Turns `chain` into the procedure and
    // returns that argument; returns nullptr (chain unchanged) otherwise.
    static ExprPtr parenthesisedFirstArgument(ExprPtr &chain)
    {
        ExprPtr *slot = &chain;
        ExprPtr *firstCall = nullptr;
        // The walk goes down through calls and member objects to the base of the chain. firstCall
        // ends as the call nearest the base, which is the first '(' in the text.
        while (true) {
            Expr &e = **slot;
            if (e.kind == Expr::Kind::Call) {
                firstCall = slot;
                slot = &static_cast<CallExpr &>(e).target;
            } else if (e.kind == Expr::Kind::Member && static_cast<MemberExpr &>(e).object) {
                slot = &static_cast<MemberExpr &>(e).object;
            } else {
                break;
            }
        }
        // With no call, or a chain that is only that call ("F (a)"), the caller's other branch
        // applies.
        if (!firstCall || firstCall == &chain)
            return nullptr;
        auto &call = static_cast<CallExpr &>(**firstCall);
        // Needs a space before the '(', exactly one real argument, and a callee that is not
        // parenthesised and not Me.
        if (!call.spaceBeforeParen || call.args.size() != 1 || call.args[0]->kind == Expr::Kind::Missing
            || call.target->kind == Expr::Kind::Paren || call.target->kind == Expr::Kind::Me)
            return nullptr;
        for (const Expr *e = call.target.get(); e->kind == Expr::Kind::Member;) {
            e = static_cast<const MemberExpr *>(e)->object.get();
            if (!e)
                break;
            if (e->kind == Expr::Kind::Call)
                return nullptr; // "a(1).F (x)(2)": left as it is
        }
        // For "MsgBox (o).Name", the chain Member(Call(MsgBox, o), Name) becomes Member(Paren(o),
        // Name). After the swap, chain holds MsgBox and the returned value holds the argument.
        auto paren = std::make_unique<ParenExpr>();
        paren->line = call.line;
        paren->column = call.column;
        paren->inner = std::move(call.args[0]);
        ExprPtr procedure = std::move(call.target);
        *firstCall = std::move(paren);
        std::swap(procedure, chain); // chain: the procedure; procedure: the argument
        return procedure;
    }

    bool atStatementBoundary() const
    {
        // Block enders count as boundaries, so "If c Then F(x) Else ..." and "F(x) End Sub" end
        // the call.
        return atEndOfStatement() || isKeyword(Keyword::Else) || isKeyword(Keyword::ElseIf)
            || isKeyword(Keyword::End) || isKeyword(Keyword::Loop) || isKeyword(Keyword::Next)
            || isKeyword(Keyword::Wend) || isKeyword(Keyword::Case);
    }

    void forgetNamesFrom(size_t count)
    {
        // Cuts the current name list back to its length at the recorded '('.
        if (m_proc)
            m_procNames.resize(count);
        else
            m_topNames.resize(count);
    }

    static const Expr *leftmostConcatOperand(const Expr *e)
    {
        // & is left-associative: s & a & b is ((s & a) & b), so the leftmost operand is reached by
        // following left children.
        while (e->kind == Expr::Kind::Binary && static_cast<const BinaryExpr *>(e)->op == BinaryOp::Concat)
            e = static_cast<const BinaryExpr *>(e)->left.get();
        return e;
    }

    void markAppend(AssignStmt &stmt)
    {
        // Only a plain name target whose value is a & chain starting with that same name, compared
        // case-insensitively, is marked. "s = x & s" is not.
        if (stmt.target->kind != Expr::Kind::Name || stmt.value->kind != Expr::Kind::Binary)
            return;
        if (static_cast<const BinaryExpr *>(stmt.value.get())->op != BinaryOp::Concat)
            return;
        const Expr *leftmost = leftmostConcatOperand(stmt.value.get());
        if (leftmost->kind == Expr::Kind::Name
            && static_cast<const NameExpr *>(leftmost)->lower == static_cast<const NameExpr *>(stmt.target.get())->lower)
            stmt.appendsToTarget = true;
    }

    // Arguments without parentheses: a, , b
    std::vector<ExprPtr> parseArgumentList(bool inParens)
    {
        std::vector<ExprPtr> args;
        // "F()" gives no arguments. "F(a,)" gives a and a Missing, and a leading comma without
        // parentheses gives a Missing first.
        if (inParens && peek().kind == TokenKind::RParen)
            return args;
        while (true) {
            if (peek().kind == TokenKind::Comma || (inParens && peek().kind == TokenKind::RParen)) {
                auto missing = std::make_unique<Expr>(Expr::Kind::Missing);
                missing->line = peek().line;
                missing->column = peek().column;
                args.push_back(std::move(missing));
            } else {
                args.push_back(parseExpr());
            }
            if (!accept(TokenKind::Comma))
                break;
        }
        return args;
    }

    // ---- procedures and classes --------------------------------------------

    void parseProcedure(bool isPublic, bool isDefault)
    {
        const Token &start = next(); // Sub / Function / Property
        // Procedures cannot nest.
        if (m_proc)
            failAt(start, ErrorCode::ExpectedStatement);
        auto proc = std::make_unique<Procedure>();
        noteAllocated(qint64(sizeof(Procedure)));
        proc->line = start.line;
        proc->column = start.column;
        proc->isPublic = isPublic;
        proc->isDefault = isDefault;
        proc->owner = m_class;
        Keyword endWord = start.keyword;
        // The closing words must match the opening ones: End Sub, End Function or End Property.
        ErrorCode endError = start.keyword == Keyword::Sub ? ErrorCode::ExpectedSub : ErrorCode::ExpectedFunction;
        if (start.keyword == Keyword::Sub) {
            proc->kind = Procedure::Kind::Sub;
        } else if (start.keyword == Keyword::Function) {
            proc->kind = Procedure::Kind::Function;
        } else {
            // Property procedures are allowed only in classes.
            if (!m_class)
                failAt(start, ErrorCode::MustBeInsideClass);
            endError = ErrorCode::ExpectedProperty;
            if (accept(Keyword::Get))
                proc->kind = Procedure::Kind::PropertyGet;
            else if (accept(Keyword::Let))
                proc->kind = Procedure::Kind::PropertyLet;
            else if (accept(Keyword::Set))
                proc->kind = Procedure::Kind::PropertySet;
            else
                failAt(peek(), ErrorCode::ExpectedLetSetGet);
            // Default on a Property is allowed only for Property Get; Sub and Function may also be
            // Default.
            if (isDefault && proc->kind != Procedure::Kind::PropertyGet)
                failAt(start, ErrorCode::DefaultOnlyPropertyGet);
        }
        const Token &nameToken = peek();
        proc->name = expectName();
        proc->lower = proc->name.toLower();
        // m_proc is set before the parameters, so they become locals and the names made from here
        // on go to m_procNames.
        m_proc = proc.get();
        m_localConsts.clear();
        if (accept(TokenKind::LParen)) {
            if (!accept(TokenKind::RParen)) {
                do {
                    Param p;
                    if (accept(Keyword::ByVal))
                        p.byVal = true;
                    else
                        accept(Keyword::ByRef);
                    const Token &pt = peek();
                    p.name = expectName();
                    p.lower = p.name.toLower();
                    // A parameter may be written "a()"; nothing more is recorded for it.
                    if (accept(TokenKind::LParen))
                        expect(TokenKind::RParen, ErrorCode::ExpectedRParen);
                    declareLocal(pt, p.lower);
                    proc->params.push_back(std::move(p));
                } while (accept(TokenKind::Comma));
                expect(TokenKind::RParen, ErrorCode::ExpectedRParen);
            }
        }
        // The return slot comes after the parameters; locals declared in the body take the
        // following slots.
        if (proc->kind == Procedure::Kind::Function || proc->kind == Procedure::Kind::PropertyGet)
            proc->returnSlot = proc->slotCount++;
        // Property Let and Set need at least one parameter.
        if ((proc->kind == Procedure::Kind::PropertyLet || proc->kind == Procedure::Kind::PropertySet)
            && proc->params.empty())
            failAt(nameToken, ErrorCode::PropertyNeedsArgument);
        proc->body = parseBlock({Keyword::End});
        expect(Keyword::End, ErrorCode::ExpectedEnd);
        expect(endWord, endError);
        // The names and constants are handed to m_pending for resolution after the whole text. The
        // moved-from members are then cleared so that the next procedure starts empty.
        m_pending.push_back({proc.get(), m_class, std::move(m_procNames), std::move(m_localConsts)});
        m_procNames.clear();
        m_localConsts.clear();
        m_proc = nullptr;
        // Top-level procedures are not checked for duplicates.
        if (m_class)
            addClassProcedure(nameToken, std::move(proc));
        else
            m_program->procedures.push_back(std::move(proc));
    }

    void addClassProcedure(const Token &at, std::unique_ptr<Procedure> proc)
    {
        ClassDef &cls = *m_class;
        // Class_Initialize and Class_Terminate must have no parameters. They are recorded as hooks
        // and still become ordinary members below.
        if (proc->lower == u"class_initialize" || proc->lower == u"class_terminate") {
            if (!proc->params.empty())
                failAt(at, ErrorCode::InitTerminateArgs);
            (proc->lower == u"class_initialize" ? cls.initialize : cls.terminate) = proc.get();
        }
        if (cls.fieldIndex.contains(proc->lower))
            failAt(at, ErrorCode::NameRedefined);
        // Property Get, Let and Set of one name share a ClassMember. Sub, Function and Get all
        // fill get, so a later procedure of the same kind replaces the earlier pointer.
        ClassMember &member = cls.members[proc->lower];
        switch (proc->kind) {
        case Procedure::Kind::PropertyLet: member.let = proc.get(); break;
        case Procedure::Kind::PropertySet: member.set = proc.get(); break;
        default: member.get = proc.get(); break;
        }
        // Visibility comes from the most recently parsed procedure of that name.
        member.isPublic = proc->isPublic;
        if (proc->isDefault) {
            // A class can have only one default member name.
            if (!cls.defaultMember.isEmpty() && cls.defaultMember != proc->lower)
                failAt(at, ErrorCode::MultipleDefaults);
            cls.defaultMember = proc->lower;
        }
        cls.procedures.push_back(std::move(proc));
    }

    void parseClass()
    {
        const Token &start = next();
        // Classes cannot nest, and cannot be declared inside a procedure.
        if (m_class || m_proc)
            failAt(start, ErrorCode::ExpectedStatement);
        auto cls = std::make_unique<ClassDef>();
        noteAllocated(qint64(sizeof(ClassDef)));
        const Token &nameToken = peek();
        cls->name = expectName();
        cls->lower = cls->name.toLower();
        // The class name shares the top-level namespace with variables and constants.
        declareTopLevel(nameToken, cls->lower);
        m_class = cls.get();
        while (true) {
            skipSeparators();
            const Token &t = peek();
            if (t.kind == TokenKind::EndOfFile)
                failAt(t, ErrorCode::ExpectedEnd);
            if (isKeyword(Keyword::End))
                break;
            switch (t.keyword) {
            case Keyword::Public:
            case Keyword::Private: parseAccessStatement(); break;
            // Dim in a class body makes public fields.
            case Keyword::Dim: next(); parseDim(t, true); break;
            case Keyword::Sub:
            case Keyword::Function:
            // Procedures without Public or Private are public.
            case Keyword::Property: parseProcedure(true, false); break;
            // Any other statement directly in a class body is an error; executable code belongs in
            // procedures.
            default: failAt(t, ErrorCode::ExpectedStatement);
            }
            endStatement({Keyword::End});
        }
        expectEnd(Keyword::Class, ErrorCode::ExpectedClass);
        m_class = nullptr;
        m_program->classes.push_back(std::move(cls));
    }

    // ---- expressions -------------------------------------------------------

    void setDepth(Expr &e, const Token &at, int childDepth)
    {
        // A node's depth is one more than its deepest child. A node whose child is already at
        // kMaxExpressionDepth is rejected with CompileOutOfMemory.
        e.depth = childDepth + 1;
        if (e.depth > kMaxExpressionDepth)
            failAt(at, ErrorCode::CompileOutOfMemory);
    }

    ExprPtr binary(const Token &at, BinaryOp op, ExprPtr l, ExprPtr r)
    {
        auto e = makeNode<BinaryExpr>(at);
        setDepth(*e, at, std::max(l->depth, r->depth));
        e->op = op;
        e->left = std::move(l);
        e->right = std::move(r);
        return e;
    }

    // Precedence from loosest to tightest: Imp, Eqv, Xor, Or, And, Not, comparisons, &, + -, Mod,
    // \, * /, ^, unary signs, postfix. Every binary level loops left-associatively: a - b - c is
    // (a - b) - c.
    ExprPtr parseExpr()
    {
        NestingGuard guard(*this);
        return parseImp();
    }

    ExprPtr parseImp()
    {
        ExprPtr l = parseEqv();
        while (isKeyword(Keyword::Imp)) {
            const Token &t = next();
            l = binary(t, BinaryOp::Imp, std::move(l), parseEqv());
        }
        return l;
    }
    ExprPtr parseEqv()
    {
        ExprPtr l = parseXor();
        while (isKeyword(Keyword::Eqv)) {
            const Token &t = next();
            l = binary(t, BinaryOp::Eqv, std::move(l), parseXor());
        }
        return l;
    }
    ExprPtr parseXor()
    {
        ExprPtr l = parseOr();
        while (isKeyword(Keyword::Xor)) {
            const Token &t = next();
            l = binary(t, BinaryOp::Xor, std::move(l), parseOr());
        }
        return l;
    }
    ExprPtr parseOr()
    {
        ExprPtr l = parseAnd();
        while (isKeyword(Keyword::Or)) {
            const Token &t = next();
            l = binary(t, BinaryOp::Or, std::move(l), parseAnd());
        }
        return l;
    }
    ExprPtr parseAnd()
    {
        ExprPtr l = parseNot();
        while (isKeyword(Keyword::And)) {
            const Token &t = next();
            l = binary(t, BinaryOp::And, std::move(l), parseNot());
        }
        return l;
    }
    ExprPtr parseNot()
    {
        if (isKeyword(Keyword::Not)) {
            // A chain of Nots recurses without passing through parseExpr, so it needs its own
            // guard.
            NestingGuard guard(*this);
            auto e = makeNode<UnaryExpr>(next());
            e->op = UnaryOp::Not;
            e->operand = parseNot();
            setDepth(*e, peek(), e->operand->depth);
            return e;
        }
        return parseComparison();
    }

    bool comparisonOp(BinaryOp &op) const
    {
        // Is shares the level of = and <, so a = b = c is (a = b) = c.
        switch (peek().kind) {
        case TokenKind::Equal: op = BinaryOp::Equal; return true;
        case TokenKind::NotEqual: op = BinaryOp::NotEqual; return true;
        case TokenKind::Less: op = BinaryOp::Less; return true;
        case TokenKind::LessEqual: op = BinaryOp::LessEqual; return true;
        case TokenKind::Greater: op = BinaryOp::Greater; return true;
        case TokenKind::GreaterEqual: op = BinaryOp::GreaterEqual; return true;
        default:
            if (isKeyword(Keyword::Is)) {
                op = BinaryOp::Is;
                return true;
            }
            return false;
        }
    }

    ExprPtr parseComparison()
    {
        ExprPtr l = parseConcat();
        BinaryOp op;
        while (comparisonOp(op)) {
            const Token &t = next();
            // "a <> Not b" is accepted.
            ExprPtr r = isKeyword(Keyword::Not) ? parseNot() : parseConcat();
            l = binary(t, op, std::move(l), std::move(r));
        }
        return l;
    }
    ExprPtr parseConcat()
    {
        ExprPtr l = parseAdditive();
        while (peek().kind == TokenKind::Ampersand) {
            const Token &t = next();
            l = binary(t, BinaryOp::Concat, std::move(l), parseAdditive());
        }
        return l;
    }
    ExprPtr parseAdditive()
    {
        ExprPtr l = parseMod();
        while (peek().kind == TokenKind::Plus || peek().kind == TokenKind::Minus) {
            const Token &t = next();
            l = binary(t, t.kind == TokenKind::Plus ? BinaryOp::Add : BinaryOp::Subtract, std::move(l), parseMod());
        }
        return l;
    }
    ExprPtr parseMod()
    {
        ExprPtr l = parseIntDiv();
        while (isKeyword(Keyword::Mod)) {
            const Token &t = next();
            l = binary(t, BinaryOp::Mod, std::move(l), parseIntDiv());
        }
        return l;
    }
    ExprPtr parseIntDiv()
    {
        ExprPtr l = parseMultiplicative();
        while (peek().kind == TokenKind::Backslash) {
            const Token &t = next();
            l = binary(t, BinaryOp::IntDivide, std::move(l), parseMultiplicative());
        }
        return l;
    }
    ExprPtr parseMultiplicative()
    {
        ExprPtr l = parsePower();
        while (peek().kind == TokenKind::Star || peek().kind == TokenKind::Slash) {
            const Token &t = next();
            l = binary(t, t.kind == TokenKind::Star ? BinaryOp::Multiply : BinaryOp::Divide, std::move(l), parsePower());
        }
        return l;
    }
    // Unary minus binds tighter than '^': -3^2 = 9; 2^3^2 = 64.
    ExprPtr parsePower()
    {
        ExprPtr l = parseUnary();
        while (peek().kind == TokenKind::Caret) {
            const Token &t = next();
            l = binary(t, BinaryOp::Power, std::move(l), parseUnary());
        }
        return l;
    }
    ExprPtr parseUnary()
    {
        // Signs recurse, and each one takes a guard.
        if (peek().kind == TokenKind::Minus || peek().kind == TokenKind::Plus) {
            NestingGuard guard(*this);
            const Token &t = next();
            ExprPtr operand = parseUnary();
            // A minus before a numeric literal is folded into the literal, so -5 is one literal at
            // the minus's position. Boolean literals and + are never folded, so -True stays a
            // Negate node.
            if (t.kind == TokenKind::Minus && operand->kind == Expr::Kind::Literal) {
                auto *lit = static_cast<LiteralExpr *>(operand.get());
                if (lit->value.isNumeric() && lit->value.type() != VarType::Boolean) {
                    lit->value = negateLiteral(t, lit->value);
                    lit->line = t.line;
                    lit->column = t.column;
                    return operand;
                }
            }
            auto e = makeNode<UnaryExpr>(t);
            e->op = t.kind == TokenKind::Minus ? UnaryOp::Negate : UnaryOp::Plus;
            e->operand = std::move(operand);
            setDepth(*e, t, e->operand->depth);
            return e;
        }
        // Not after an arithmetic operator takes a whole Not-level operand: x * Not y + 1 parses
        // as x * (Not (y + 1)).
        if (isKeyword(Keyword::Not)) // "-Not x", "x * Not y"
            return parseNot();
        return parsePostfix();
    }

    ExprPtr parsePrimary()
    {
        const Token &t = peek();
        switch (t.kind) {
        case TokenKind::Literal: {
            next();
            auto lit = makeNode<LiteralExpr>(t);
            lit->value = t.value;
            return lit;
        }
        case TokenKind::LParen: {
            next();
            auto paren = makeNode<ParenExpr>(t);
            paren->inner = parseExpr();
            setDepth(*paren, t, paren->inner->depth);
            expect(TokenKind::RParen, ErrorCode::ExpectedRParen);
            return paren;
        }
        // A leading dot has no object; it is resolved against the enclosing With at run time.
        case TokenKind::Dot: { // .member inside With
            next();
            auto member = makeNode<MemberExpr>(t);
            member->name = expectName(true);
            member->lower = member->name.toLower();
            return member;
        }
        case TokenKind::Identifier:
            break;
        default:
            failAt(t, ErrorCode::ExpectedExpression);
        }
        auto literal = [&](Variant v) {
            next();
            auto lit = makeNode<LiteralExpr>(t);
            lit->value = std::move(v);
            return lit;
        };
        switch (t.keyword) {
        case Keyword::True: return literal(Variant(true));
        case Keyword::False: return literal(Variant(false));
        case Keyword::Empty: return literal(Variant());
        case Keyword::Null: return literal(Variant::null());
        case Keyword::Nothing: return literal(Variant::nothing());
        case Keyword::Me: {
            next();
            // Me is allowed in classes, when parsing in Local scope, and in evaluated text.
            if (!m_class && m_scope == NameScope::Global && !m_inEval)
                failAt(t, ErrorCode::InvalidUseOfMe);
            return makeNode<Expr>(t, Expr::Kind::Me);
        }
        case Keyword::New: {
            next();
            auto e = makeNode<NewExpr>(t);
            e->className = expectName();
            e->lower = e->className.toLower();
            return e;
        }
        default:
            // Any other reserved word cannot start an operand.
            if (!isContextualKeyword(t.keyword))
                failAt(t, ErrorCode::ExpectedExpression);
            next();
            return makeName(t, t.text);
        }
    }

    // For nodes whose constructor takes the kind, such as a plain Expr for Me.
    template <typename T>
    std::unique_ptr<T> makeNode(const Token &at, Expr::Kind kind)
    {
        noteAllocated(qint64(sizeof(T)));
        auto node = std::make_unique<T>(kind);
        node->line = at.line;
        node->column = at.column;
        return node;
    }

    // primary { .name | (args) }. Reports where the '(' right after the last
    // name started, for the statement form "F (a) * 2, b" and "F (a)(1) + 2".
    ExprPtr parsePostfix(size_t *lastParen = nullptr, size_t *namesAtParen = nullptr)
    {
        ExprPtr e = parsePrimary();
        while (true) {
            const Token &t = peek();
            // The dot must touch the previous token. In "F .x" the chain ends at F, and ".x" is
            // then parsed as a With member argument.
            if (t.kind == TokenKind::Dot && !t.spaceBefore) {
                next();
                auto member = makeNode<MemberExpr>(t);
                setDepth(*member, t, e->depth);
                member->object = std::move(e);
                member->name = expectName(true);
                member->lower = member->name.toLower();
                e = std::move(member);
                // After a member access the recorded '(' no longer ends the chain, so there is
                // nothing to rewind to.
                if (lastParen)
                    *lastParen = 0;
            } else if (t.kind == TokenKind::LParen && canBeCalled(*e)) {
                // Only the first '(' after a name or member is recorded, not later ones in
                // "(..)(..)". m_pos still points at that '(', so rewinding makes it the start of
                // an argument.
                if (lastParen && e->kind != Expr::Kind::Call) {
                    *lastParen = m_pos;
                    *namesAtParen = m_proc ? m_procNames.size() : m_topNames.size();
                }
                next();
                auto call = makeNode<CallExpr>(t);
                // Kept for parenthesisedFirstArgument, which needs to know whether a space came
                // before the '('.
                call->spaceBeforeParen = t.spaceBefore;
                call->target = unwrapParenthesisedName(std::move(e));
                call->args = parseArgumentList(true);
                // The call's depth covers its target and every argument.
                int childDepth = call->target->depth;
                for (const ExprPtr &a : call->args)
                    childDepth = std::max(childDepth, a->depth);
                setDepth(*call, t, childDepth);
                expect(TokenKind::RParen, ErrorCode::ExpectedRParen);
                e = std::move(call);
            } else {
                return e;
            }
        }
    }

    // In `(F)(x)` the parenthesised name is what is called, with x.
    static ExprPtr unwrapParenthesisedName(ExprPtr e)
    {
        // Only parentheses that directly wrap a name are removed. "((F))(x)" calls F with x, but
        // "(a + b)(x)" keeps the Paren.
        const Expr *inner = e.get();
        while (inner->kind == Expr::Kind::Paren)
            inner = static_cast<const ParenExpr *>(inner)->inner.get();
        if (inner == e.get() || inner->kind != Expr::Kind::Name)
            return e;
        while (e->kind == Expr::Kind::Paren)
            e = std::move(static_cast<ParenExpr *>(e.get())->inner);
        return e;
    }

    static bool canBeCalled(const Expr &e)
    {
        // Paren is included for "(F)(x)". Literals and operator results cannot take an argument
        // list, so "1 (2)" ends the chain.
        return e.kind == Expr::Kind::Name || e.kind == Expr::Kind::Member || e.kind == Expr::Kind::Call
            || e.kind == Expr::Kind::Me || e.kind == Expr::Kind::Paren;
    }

    ExprPtr parsePostfixNoCall()
    {
        ExprPtr e = parsePrimary();
        // Only member steps whose word is a plain name (Keyword::None) are read, and calls never
        // are; the ReDim bounds' '(' follows.
        while (peek().kind == TokenKind::Dot && isKeyword(Keyword::None, 1)) {
            const Token &t = next();
            auto member = makeNode<MemberExpr>(t);
            member->object = std::move(e);
            member->name = expectName(true);
            member->lower = member->name.toLower();
            e = std::move(member);
        }
        return e;
    }

    // ---- name resolution ---------------------------------------------------

    struct PendingProcedure {
        Procedure *proc;
        ClassDef *cls;
        // Every NameExpr made inside the procedure, bound by resolve.
        std::vector<NameExpr *> names;
        // The procedure's local Consts, which take precedence over class fields and globals.
        QHash<QString, Variant> constants;
    };

    void resolveAll()
    {
        // Top-level names are looked up at run time: Dynamic when the text was parsed with
        // NameScope::Local, Global otherwise.
        for (NameExpr *n : m_topNames)
            n->binding.kind = m_scope == NameScope::Local ? NameBinding::Kind::Dynamic : NameBinding::Kind::Global;
        for (PendingProcedure &p : m_pending) {
            p.proc->optionExplicit = m_program->optionExplicit;
            // Each procedure gets its own map, so an undeclared name gets one slot per procedure,
            // shared by all its uses there.
            QHash<QString, int> implicitSlots;
            for (NameExpr *n : p.names)
                resolve(p, *n, implicitSlots);
        }
    }

    void resolve(PendingProcedure &p, NameExpr &n, QHash<QString, int> &implicitSlots)
    {
        NameBinding &b = n.binding;
        Procedure &proc = *p.proc;
        // Inside Function F, the name F means the return slot, and this check comes before locals.
        if (proc.returnSlot >= 0 && n.lower == proc.lower) {
            b.kind = NameBinding::Kind::Return;
            b.slot = proc.returnSlot;
            return;
        }
        if (const auto it = proc.localSlots.constFind(n.lower); it != proc.localSlots.constEnd()) {
            b.kind = NameBinding::Kind::Local;
            b.slot = *it;
            return;
        }
        if (const auto it = p.constants.constFind(n.lower); it != p.constants.constEnd()) {
            b.kind = NameBinding::Kind::Constant;
            b.constant = *it;
            return;
        }
        if (p.cls) {
            if (const auto it = p.cls->fieldIndex.constFind(n.lower); it != p.cls->fieldIndex.constEnd()) {
                b.kind = NameBinding::Kind::Field;
                b.slot = *it;
                return;
            }
            // A class procedure or property name; its binding carries no slot.
            if (p.cls->members.contains(n.lower)) {
                b.kind = NameBinding::Kind::Member;
                return;
            }
        }
        // Anything unresolved is Global with a fallback local slot numbered after the declared
        // ones. For example, Function F(a) with Dim c uses slots 0 to 2, so undeclared x gets 3
        // and y gets 4.
        b.kind = NameBinding::Kind::Global;
        auto it = implicitSlots.constFind(n.lower);
        if (it == implicitSlots.constEnd())
            it = implicitSlots.insert(n.lower, proc.slotCount++);
        b.fallbackSlot = *it;
    }

    std::vector<Token> m_tokens;
    // Index into m_tokens of the next token to read; the rewind in parseNameStatement resets it.
    size_t m_pos = 0;
    NameScope m_scope;
    std::unique_ptr<Program> m_program;
    // The procedure whose body is being parsed, or null; local declarations and Exit checks depend
    // on it.
    Procedure *m_proc = nullptr;
    ClassDef *m_class = nullptr;
    // The current procedure's Consts, cleared on entry and handed to m_pending on exit.
    QHash<QString, Variant> m_localConsts;
    std::vector<NameExpr *> m_procNames;
    std::vector<NameExpr *> m_topNames;
    std::vector<PendingProcedure> m_pending;
    QSet<QString> m_topLevelDeclared;
    // Active NestingGuards, compared with kMaxNesting.
    int m_nesting = 0;
    int m_doDepth = 0;
    int m_forDepth = 0;
    // Set only by parseSingleExpression, where it allows Me anywhere.
    bool m_inEval = false;
};

} // namespace

std::unique_ptr<Program> parseProgram(const QString &source, NameScope scope)
{
    // The whole source is tokenized first and then parsed; scope decides how top-level names are
    // bound.
    return Parser(tokenize(source), scope).parseProgram();
}

ExprPtr parseExpression(const QString &source)
{
    // Always parsed in Local scope; its names are bound Dynamic by parseSingleExpression.
    return Parser(tokenize(source), NameScope::Local).parseSingleExpression();
}

} // namespace vbs
