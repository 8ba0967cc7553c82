#include <gtest/gtest.h>
TEST(QuillpadRunDriverTest, Builds) {}
