// A text with a letter no DejaVu face has.
const char* kText = "Zhōngwén 中文";
