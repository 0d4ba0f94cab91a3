/*
 * Builds the evaluation tree of a selection formula, and combines or expands finished trees.
 * FormulaParser tokenizes the text, then descends through one function per precedence level:
 * if/then/else, or, and, not, one comparison or "in", "&", "+" and "-", "*" and "/", unary minus,
 * and primary values. The binary levels loop, so they associate to the left. Parameters are
 * replaced by their values while parsing, and each distinct field gets one index in the formula's
 * field list. Constant calls to pure functions are computed at once. Formula::inlined later
 * replaces {@Name} fields with copies of those formulas' trees, and operator&& joins two formulas
 * with and, merging their field lists.
 */
#include "reportrt/formula/Formula.h"

#include "reportrt/formula/FormulaError.h"
#include "reportrt/formula/FormulaEvaluator.h"
#include "reportrt/formula/FormulaFunctions.h"
#include "reportrt/formula/FormulaLexer.h"

#include <algorithm>

namespace qr::reportrt {

using Operator = FormulaNode::Operator;

// Spelling of each operator in a formula; comparison() matches it against both symbol and word
// tokens, so "startswith" and "like" are recognised as words and the rest as symbols.
const char* operatorText(Operator op) {
    switch (op) {
    case Operator::And:
        return "and";
    case Operator::Or:
        return "or";
    case Operator::Equal:
        return "=";
    case Operator::NotEqual:
        return "<>";
    case Operator::Less:
        return "<";
    case Operator::LessOrEqual:
        return "<=";
    case Operator::Greater:
        return ">";
    case Operator::GreaterOrEqual:
        return ">=";
    case Operator::Join:
        return "&";
    case Operator::StartsWith:
        return "startswith";
    case Operator::Like:
        return "like";
    case Operator::Plus:
        return "+";
    case Operator::Minus:
        return "-";
    case Operator::Times:
        return "*";
    case Operator::Divide:
        return "/";
    }
    return "";
}

// Counts as a comparison every operator whose enum value lies from Equal through GreaterOrEqual
// inclusive, so it depends on their declared order.
bool isComparison(Operator op) {
    return op >= Operator::Equal && op <= Operator::GreaterOrEqual;
}

// Recursive descent over the grammar in docs/selection-formula.md, one function per level.
class FormulaParser {
  public:
    FormulaParser(const QString& text, const FormulaParameters& parameters)
        : tokens_(tokenizeFormula(text)), parameters_(parameters) {}

    // A formula of only whitespace yields a Formula with no root and no fields. Otherwise every
    // token must be consumed; leftovers, such as the second "=" in "a = b = c", are reported here.
    Formula run() {
        Formula formula;
        if (peek().kind == FormulaToken::Kind::End)
            return formula;
        formula.root_ = expression();
        if (peek().kind != FormulaToken::Kind::End)
            fail("an operator or the end of the formula");
        formula.fields_ = std::move(fields_);
        return formula;
    }

  private:
    using Node = std::unique_ptr<FormulaNode>;

    // Deep nesting is refused rather than left to exhaust the stack.
    static constexpr int MaxDepth = 200;
    // MaxDepth counts nested ifs, nots, minus signs, parentheses and argument lists. MaxHeight
    // bounds the tree, which also grows through the left-associative loops without any recursion,
    // so a flat sum of about 2000 terms is refused even though it never nests.
    static constexpr int MaxHeight = 2000;

    // The token list always ends with End, and take() only follows a peek that matched some other
    // kind of token, so the cursor never runs past the end.
    const FormulaToken& peek() const { return tokens_[at_]; }
    const FormulaToken& take() { return tokens_[at_++]; }

    // Reports at the current token, e.g. expected "then", found "else".
    [[noreturn]] void fail(const char* expected) const {
        raiseFormulaError(
            peek().position,
            QStringLiteral("expected %1, found %2").arg(QLatin1String(expected), peek().describe()));
    }

    void expectSymbol(const char* symbol) {
        if (!peek().isSymbol(symbol))
            fail(symbol);
        take();
    }

    static Node node(FormulaNode::Kind kind, int position, QString name = {}) {
        auto made = std::make_unique<FormulaNode>();
        made->kind = kind;
        made->position = position;
        made->name = std::move(name);
        return made;
    }

    // Evaluation recurses over the tree, so its height is bounded as well as the parser's own depth.
    void adopt(FormulaNode& parent, Node child) {
        // A node's height is one more than its tallest child; checking at each adoption stops the
        // tree before it grows any taller.
        parent.height = std::max(parent.height, child->height + 1);
        if (parent.height > MaxHeight)
            raiseFormulaError(parent.position, QStringLiteral("the formula is nested too deeply"));
        parent.operands.push_back(std::move(child));
    }

    Node binary(Operator op, int position, Node left, Node right) {
        Node made = node(FormulaNode::Kind::Binary, position);
        made->op = op;
        adopt(*made, std::move(left));
        adopt(*made, std::move(right));
        return made;
    }

    // "if c then a [else b]"; without else the value is null when c is not true.
    Node expression() {
        // Branches are full expressions, so in "if a then if b then c else d" the else goes to the
        // inner if, which is still reading when it arrives.
        if (!peek().isWord("if"))
            return disjunction();
        const DepthGuard guard(*this);
        Node made = node(FormulaNode::Kind::If, take().position);
        adopt(*made, expression());
        if (!peek().isWord("then"))
            fail("\"then\"");
        take();
        adopt(*made, expression());
        if (peek().isWord("else")) {
            take();
            adopt(*made, expression());
        }
        return made;
    }

    Node disjunction() {
        Node left = conjunction();
        // Loops rather than recursing, so "a or b or c" becomes (a or b) or c.
        while (peek().isWord("or")) {
            const int position = take().position;
            left = binary(Operator::Or, position, std::move(left), conjunction());
        }
        return left;
    }

    Node conjunction() {
        Node left = negation();
        while (peek().isWord("and")) {
            const int position = take().position;
            left = binary(Operator::And, position, std::move(left), negation());
        }
        return left;
    }

    Node negation() {
        if (!peek().isWord("not"))
            return comparison();
        const DepthGuard guard(*this);
        Node made = node(FormulaNode::Kind::Not, take().position);
        // Not binds looser than comparison, so "not a = b" negates the whole comparison; "not not
        // a" recurses.
        adopt(*made, negation());
        return made;
    }

    Node comparison() {
        Node left = concatenation();
        // Only one comparison is taken, with a concatenation on its right, so in "a = b = c" the
        // second "=" is left to the caller.
        const FormulaToken& next = peek();
        for (const Operator op :
             {Operator::Equal, Operator::NotEqual, Operator::Less, Operator::LessOrEqual, Operator::Greater,
              Operator::GreaterOrEqual, Operator::StartsWith, Operator::Like})
            if (next.isSymbol(operatorText(op)) || next.isWord(operatorText(op))) {
                const int position = take().position;
                return binary(op, position, std::move(left), concatenation());
            }
        if (next.isWord("in"))
            return membership(std::move(left));
        return left;
    }

    static Node literal(const QVariant& value, int position) {
        Node made = node(FormulaNode::Kind::Literal, position);
        made->literal = value;
        return made;
    }

    // When no parameter lookup is set, every parameter reference fails as unknown.
    FormulaParameter parameter(const FormulaToken& token) const {
        std::optional<FormulaParameter> found = parameters_ ? parameters_(token.text) : std::nullopt;
        if (!found)
            raiseFormulaError(token.position,
                              QStringLiteral("the report has no parameter {?%1}").arg(token.text));
        return *std::move(found);
    }

    // "in {?Name}": a range parameter reads as "in from to to", any other as "in [values]".
    Node parameterMembership(Node subject, int position) {
        const FormulaToken& token = take();
        const FormulaParameter found = parameter(token);
        // Both bounds come from the first two values; QList::value gives a null QVariant for any
        // that is missing.
        if (found.shape == ParameterDef::Shape::Range) {
            Node made = node(FormulaNode::Kind::InRange, position);
            adopt(*made, std::move(subject));
            for (int end = 0; end < 2; ++end)
                adopt(*made, literal(found.values.value(end), token.position));
            return made;
        }
        // Nothing to be in: no record is.
        if (found.values.isEmpty())
            return literal(false, position);
        Node made = node(FormulaNode::Kind::InList, position);
        adopt(*made, std::move(subject));
        for (const QVariant& value : found.values)
            made->operands.push_back(literal(value, token.position));
        return made;
    }

    // "in [a, b, ...]", "in low to high" or "in {?Name}".
    Node membership(Node subject) {
        // Operands are the subject followed by the listed values, or by the low and high bounds
        // for a range.
        const int position = take().position;
        if (peek().kind == FormulaToken::Kind::Parameter)
            return parameterMembership(std::move(subject), position);
        if (peek().isSymbol("[")) {
            take();
            Node made = node(FormulaNode::Kind::InList, position);
            adopt(*made, std::move(subject));
            // Items are concatenations, so an item that is a comparison or uses and/or must be put
            // in parentheses.
            adopt(*made, concatenation());
            while (peek().isSymbol(",")) {
                take();
                adopt(*made, concatenation());
            }
            expectSymbol("]");
            return made;
        }
        Node made = node(FormulaNode::Kind::InRange, position);
        adopt(*made, std::move(subject));
        adopt(*made, concatenation());
        if (!peek().isWord("to"))
            fail("\"[\" or \"to\"");
        take();
        adopt(*made, concatenation());
        return made;
    }

    Node concatenation() {
        Node left = sum();
        while (peek().isSymbol("&")) {
            const int position = take().position;
            left = binary(Operator::Join, position, std::move(left), sum());
        }
        return left;
    }

    Node sum() {
        Node left = product();
        while (peek().isSymbol("+") || peek().isSymbol("-")) {
            const FormulaToken& op = take();
            // The operator is decided before product() moves the cursor; op stays valid because
            // the token list does not change while parsing.
            left = binary(op.isSymbol("+") ? Operator::Plus : Operator::Minus, op.position, std::move(left),
                          product());
        }
        return left;
    }

    Node product() {
        Node left = unary();
        while (peek().isSymbol("*") || peek().isSymbol("/")) {
            const FormulaToken& op = take();
            left = binary(op.isSymbol("*") ? Operator::Times : Operator::Divide, op.position, std::move(left),
                          unary());
        }
        return left;
    }

    Node unary() {
        if (!peek().isSymbol("-"))
            return primary();
        const DepthGuard guard(*this);
        Node made = node(FormulaNode::Kind::Negate, take().position);
        adopt(*made, unary());
        return made;
    }

    Node primary() {
        const FormulaToken& token = peek();
        switch (token.kind) {
        case FormulaToken::Kind::Literal:
            return literal(token.value, take().position);
        case FormulaToken::Kind::Parameter: {
            const FormulaParameter found = parameter(token);
            // A single parameter becomes a literal of its first value, or null when it has none;
            // range and multi-value parameters are allowed only after "in".
            if (found.shape != ParameterDef::Shape::Single)
                raiseFormulaError(token.position,
                                  QStringLiteral("parameter {?%1} holds %2; use it after \"in\"")
                                      .arg(token.text, QLatin1String(found.shape == ParameterDef::Shape::Range
                                                                         ? "a range"
                                                                         : "several values")));
            take();
            return literal(found.values.value(0), token.position);
        }
        case FormulaToken::Kind::Field: {
            Node made = node(FormulaNode::Kind::Field, take().position);
            // Field references are deduplicated: in "{T.a} > 1 and {T.a} < 5" both Field nodes get
            // index 0, and T.a is listed once.
            made->field = static_cast<int>(fields_.indexOf(token.field));
            if (made->field < 0) {
                made->field = static_cast<int>(fields_.size());
                fields_.append(token.field);
            }
            return made;
        }
        case FormulaToken::Kind::Symbol:
            if (token.isSymbol("(")) {
                const DepthGuard guard(*this);
                take();
                Node inner = expression();
                expectSymbol(")");
                // Parentheses leave no node of their own; the inner tree is returned as it is.
                return inner;
            }
            break;
        case FormulaToken::Kind::Word:
            if (token.isWord("true") || token.isWord("false")) {
                Node made = node(FormulaNode::Kind::Literal, take().position);
                made->literal = token.isWord("true");
                return made;
            }
            // Any other word, including a misplaced keyword such as "then", is treated as a
            // function name and reported as unknown when no function has that name.
            return call();
        case FormulaToken::Kind::End:
            break;
        }
        fail("a value, a field, a function or \"(\"");
    }

    Node call() {
        const FormulaToken& name = take();
        const FormulaFunction* function = findFormulaFunction(name.text);
        if (!function)
            raiseFormulaError(name.position,
                              QStringLiteral("unknown function or word \"%1\"").arg(name.text));
        Node made = node(FormulaNode::Kind::Call, name.position, name.text);
        made->function = function;
        // Parentheses are optional, so a bare name is a call with no arguments, accepted only when
        // the function's minimum is zero.
        if (peek().isSymbol("(")) {
            const DepthGuard guard(*this);
            take();
            if (!peek().isSymbol(")")) {
                adopt(*made, expression());
                while (peek().isSymbol(",")) {
                    take();
                    adopt(*made, expression());
                }
            }
            expectSymbol(")");
        }
        const auto given = static_cast<int>(made->operands.size());
        if (given < function->minArguments || given > function->maxArguments)
            raiseFormulaError(name.position, QStringLiteral("%1 takes %2 to %3 arguments, not %4")
                                                 .arg(name.text)
                                                 .arg(function->minArguments)
                                                 .arg(function->maxArguments)
                                                 .arg(given));
        // The arguments were parsed, and folded, before this point, so nested constant calls fold
        // from the inside out.
        return folded(std::move(made));
    }

    // A pure function of written values is computed once here rather than once per record. Null
    // values (parameters not yet given) and failures are left to evaluation, so that checks and
    // messages stay as they are.
    static Node folded(Node call) {
        // When every operand is a non-null literal and the function is pure and does not take
        // nulls, the call is evaluated once here and replaced by a literal of the result at the
        // call's position.
        const bool constant =
            call->function->pure && !call->function->takesNulls &&
            std::all_of(call->operands.begin(), call->operands.end(), [](const Node& operand) {
                return operand->kind == FormulaNode::Kind::Literal && !operand->literal.isNull();
            });
        if (!constant)
            return call;
        try {
            return literal(FormulaEvaluator().evaluate(*call, {}), call->position);
        } catch (const FormulaFault&) {
            return call;
        }
    }

    // Counts recursion depth for the levels that call back up the grammar; the destructor undoes
    // the count even when an error unwinds the parse.
    class DepthGuard {
      public:
        explicit DepthGuard(FormulaParser& parser) : parser_(parser) {
            if (++parser_.depth_ > MaxDepth)
                raiseFormulaError(parser_.peek().position,
                                  QStringLiteral("the formula is nested too deeply"));
        }
        ~DepthGuard() { --parser_.depth_; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;

      private:
        FormulaParser& parser_;
    };

    QList<FormulaToken> tokens_;
    const FormulaParameters& parameters_;
    qsizetype at_ = 0;
    int depth_ = 0;
    // Distinct fields in order of first use; each Field node holds its index in this list.
    QList<FieldRef> fields_;
};

Formula Formula::parse(const QString& text, const FormulaParameters& parameters, const QString& name) {
    // namingFormula receives the name together with the parse, and the name is stored on the
    // result afterwards.
    Formula formula = namingFormula(name, [&] { return FormulaParser(text, parameters).run(); });
    formula.name_ = name;
    return formula;
}

// Builds "field = value" directly, without parsing; the single field is index 0 of the field list.
Formula Formula::equals(const FieldRef& field, const QVariant& value) {
    Formula formula;
    formula.fields_.append(field);
    auto fieldNode = std::make_unique<FormulaNode>();
    fieldNode->kind = FormulaNode::Kind::Field;
    fieldNode->field = 0;
    auto valueNode = std::make_unique<FormulaNode>();
    valueNode->literal = value;
    formula.root_ = std::make_unique<FormulaNode>();
    formula.root_->kind = FormulaNode::Kind::Binary;
    formula.root_->op = Operator::Equal;
    formula.root_->operands.push_back(std::move(fieldNode));
    formula.root_->operands.push_back(std::move(valueNode));
    return formula;
}

namespace {
// Remaps each field index of a tree from the list from into the list into, appending fields that
// into lacks. E.g. with into = [A] and from = [B, A], a B node becomes 1 (B is appended) and an A
// node becomes 0.
void renumberFields(FormulaNode& node, const QList<FieldRef>& from, QList<FieldRef>& into) {
    if (node.kind == FormulaNode::Kind::Field) {
        const FieldRef& field = from[node.field];
        node.field = static_cast<int>(into.indexOf(field));
        if (node.field < 0) {
            node.field = static_cast<int>(into.size());
            into.append(field);
        }
    }
    for (auto& operand : node.operands)
        renumberFields(*operand, from, into);
}
} // namespace

namespace {

// Formula fields may use each other, so inlining could multiply a formula's size; beyond this
// many nodes it is refused.
constexpr int MaxInlinedNodes = 100000;
constexpr int MaxInlinedHeight = 2000;

// Copies a tree, replacing each {@Name} field with a copy of that formula's tree, recursively, and
// collects every field reference of the copy into one shared list. nodes_ counts copied nodes over
// the whole inlining, not per formula.
class Inliner {
  public:
    Inliner(const FormulaFieldLookup& formulaOf, QList<FieldRef>& fields)
        : formulaOf_(formulaOf), fields_(fields) {}

    std::unique_ptr<FormulaNode> copy(const FormulaNode& node, const QList<FieldRef>& from) {
        // The referenced formula's own field list is passed down, because its Field nodes index
        // that list, not the caller's.
        if (node.kind == FormulaNode::Kind::Field && from[node.field].isFormula()) {
            const QString& name = from[node.field].column;
            const Formula* formula = formulaOf_(name);
            if (!formula)
                raiseFormulaError(node.position,
                                  QStringLiteral("the report has no formula field {@%1}").arg(name));
            if (!formula->selectsAll())
                return copy(*formula->root(), formula->fields());
            // A formula field that selects everything becomes a default-constructed node at the
            // reference's position.
            auto empty = std::make_unique<FormulaNode>();
            empty->position = node.position;
            return empty;
        }
        // References to formula fields are not counted themselves, only the nodes they expand to.
        if (++nodes_ > MaxInlinedNodes)
            raiseFormulaError(node.position, QStringLiteral("the formula fields it uses make it too large"));
        auto made = std::make_unique<FormulaNode>();
        made->kind = node.kind;
        made->position = node.position;
        made->op = node.op;
        made->name = node.name;
        made->function = node.function;
        made->literal = node.literal;
        if (node.kind == FormulaNode::Kind::Field) {
            made->field = static_cast<int>(fields_.indexOf(from[node.field]));
            if (made->field < 0) {
                made->field = static_cast<int>(fields_.size());
                fields_.append(from[node.field]);
            }
        }
        for (const auto& operand : node.operands) {
            made->operands.push_back(copy(*operand, from));
            // Height is recomputed from the copies, since inlining can make a subtree taller than
            // it was when parsed.
            made->height = std::max(made->height, made->operands.back()->height + 1);
        }
        if (made->height > MaxInlinedHeight)
            raiseFormulaError(node.position, QStringLiteral("the formula fields it uses nest too deeply"));
        return made;
    }

  private:
    const FormulaFieldLookup& formulaOf_;
    QList<FieldRef>& fields_;
    int nodes_ = 0;
};

} // namespace

// Consumes the formula. With no tree, or no reference to a formula field, it is returned
// unchanged; otherwise a new formula is built whose field list holds only the fields the expanded
// tree uses.
Formula Formula::inlined(const FormulaFieldLookup& formulaOf) && {
    if (!root_ ||
        std::none_of(fields_.begin(), fields_.end(), [](const FieldRef& f) { return f.isFormula(); }))
        return std::move(*this);
    Formula made;
    made.name_ = name_;
    made.root_ = namingFormula(name_, [&] { return Inliner(formulaOf, made.fields_).copy(*root_, fields_); });
    return made;
}

Formula Formula::operator&&(Formula other) && {
    // An empty formula on either side yields the other one unchanged.
    if (!other.root_)
        return std::move(*this);
    if (!root_)
        return other;
    // The other formula's field indices are moved into this formula's list first, because both
    // trees share that one list once they are joined.
    renumberFields(*other.root_, other.fields_, fields_);
    auto both = std::make_unique<FormulaNode>();
    both->kind = FormulaNode::Kind::Binary;
    both->op = Operator::And;
    both->operands.push_back(std::move(root_));
    both->operands.push_back(std::move(other.root_));
    root_ = std::move(both);
    return std::move(*this);
}

} // namespace qr::reportrt
