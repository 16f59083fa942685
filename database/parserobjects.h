#pragma once
// Base classes of the SELECT parse tree. Every object of one parse is owned
// by one ParserObjects store and freed with it; the links inside the tree are
// plain pointers into that store, so a tree never outlives its store.

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zor {

// Root of every parse-tree object and token value.
class TParserBaseObject {
public:
    virtual ~TParserBaseObject() = default;
    TParserBaseObject(const TParserBaseObject&) = delete;
    TParserBaseObject& operator=(const TParserBaseObject&) = delete;

protected:
    TParserBaseObject() = default;
};

// Owns every object of one parse. Objects are created here and freed
// together by Clear or the destructor.
class ParserObjects {
public:
    template <class T, class... Args>
    T* Create(Args&&... args) {
        auto object = std::make_unique<T>(std::forward<Args>(args)...);
        T* created = object.get();
        objects.push_back(std::move(object));
        return created;
    }
    void Clear() noexcept { objects.clear(); }
    std::size_t Count() const noexcept { return objects.size(); }

private:
    std::vector<std::unique_ptr<TParserBaseObject>> objects;
};

// A list inside the tree. It does not own its items: they belong, like the
// list itself, to the parse's ParserObjects. Items may be null (an argument
// that is neither a column nor a parameter).
template <class T>
class TParserObjectList : public TParserBaseObject {
public:
    void Add(T* item) { items.push_back(item); }
    // Appends every item of other in order; null appends nothing.
    void AddList(const TParserObjectList* other) {
        if (other == nullptr) return;
        const std::size_t count = other->items.size();
        items.reserve(items.size() + count);
        for (std::size_t index = 0; index < count; ++index) items.push_back(other->items[index]);
    }
    std::size_t Count() const noexcept { return items.size(); }
    T* operator[](std::size_t index) const { return items.at(index); }
    auto begin() const noexcept { return items.begin(); }
    auto end() const noexcept { return items.end(); }

private:
    std::vector<T*> items;
};

// A token value: an identifier or a parameter name as the scanner delivered
// it (upper-cased unless it was written in double quotes).
class TParserVar : public TParserBaseObject {
public:
    explicit TParserVar(std::string text) : text(std::move(text)) {}
    const std::string text;
};

// Reads the system tables for the SELECT analysis. Every FROM item of a
// statement shares the one source of its parse context; the Firebird
// implementation runs on the dataset's transaction, tests give a fake.
class MetadataSource {
public:
    virtual ~MetadataSource() = default;
    virtual bool hasDatabase() const = 0;
    virtual bool hasTransaction() const = 0;
    virtual bool isConnected() const = 0;
    // Column names of a table or view, else the output parameters of a
    // selectable procedure, in position order; nothing for an unknown name.
    virtual std::vector<std::string> relationColumns(const std::string& name) = 0;
    // Input parameter names of a procedure, in parameter order.
    virtual std::vector<std::string> procedureInputs(const std::string& name) = 0;
};

// A tree object that can read database metadata. It refuses to exist
// without a usable source, so a statement fails at its first FROM item
// when the caller's transaction or database is missing.
class TParserIBDBObject : public TParserBaseObject {
public:
    explicit TParserIBDBObject(MetadataSource& query);
    MetadataSource& query;
};

}  // namespace zor
