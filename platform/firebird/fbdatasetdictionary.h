#pragma once
// What the dictionary layers keep with a Firebird dataset: its data
// dictionary, a class of the database layer, which this layer cannot name.
// The dataset owns it; the database layer derives its dictionary from this.

namespace zor {

class FbDataSetDictionary {
public:
    virtual ~FbDataSetDictionary() = default;
};

}  // namespace zor
