// Scripts parsed, analysed and type-checked: the types the names receive and
// the reports of the type checker, with their lines.
#include <unistd.h>

#include <string>
#include <vector>

#include "load/load.h"
#include "static/static.h"
#include "types/infer_fixture.h"

namespace {

// Classes and functions the cases use, appended after each case's own text so
// that the case's lines are numbered from 1.
const char* const base = R"(
infixr 3 &&
infix 4 ==, /=, <=
class Eq a where
  (==), (/=) :: a -> a -> Bool
  x /= y = not (x == y)
instance Eq Bool where
  True == True = True
  False == False = True
  _ == _ = False
instance Eq a => Eq [a] where
  [] == [] = True
  (x:xs) == (y:ys) = x == y && xs == ys
  _ == _ = False
class Eq a => Ord a where
  (<=) :: a -> a -> Bool
instance Ord Bool where
  False <= _ = True
  True <= x = x
True && x = x
False && _ = False
not True = False
not False = True
class Monad m where
  result :: a -> m a
  bind :: m a -> (a -> m b) -> m b
class Monad m => Monad0 m where
  zero :: m a
instance Monad [] where
  result x = [x]
  bind [] f = []
instance Monad0 [] where
  zero = []
class Num a where
  (+) :: a -> a -> a
  fromInteger :: Int -> a
instance Num Int where
  x + y = x
  fromInteger x = x
)";

// One row of the table. A result that begins with "ERROR" makes the row a failing script, whose
// report is compared; otherwise the result is a list of name and type lines, and the script has to
// load without a report. The last of those lines needs its newline too, because the test steps
// from one newline to the next.
struct Case {
  const char* name;
  const char* script;
  // "name :: type" lines for a good script, or the report of the failure.
  const char* result;
  const char* options = "";  // toggles switched on ('i', '1' off as "-1", 'u')
};
// GoogleTest finds this overload through the namespace of Case, so it has to stay beside the
// struct. Without it a failure would show the row as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ScriptTyping : public InferTest, public testing::WithParamInterface<Case> {
 protected:
  // Leaves its outcome in the member failed instead of returning it, because the ASSERT macros
  // contain a plain return and compile only in a void function.
  void load(const std::string& text) {
    // An array and not a pointer to a literal, since mkstemp overwrites the six X characters in
    // place.
    char path[] = "/tmp/wendle-types-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // A short write also fails here, so a truncated script cannot pass for a good one. The cast
    // matches the signed result of write.
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    // Reports quote this name, so the expected texts can say "script" in place of the random
    // temporary path.
    setCurrentFile("script");
    // The phases run in the order of a load, each working on what the earlier ones left in shared
    // state. An error abandons the remaining phases, and its text becomes the report; an empty
    // report means that the script was accepted.
    std::string report = failure([&] {
      parseScript(path, static_cast<long>(text.size()));
      checkDefns();
      controlBroadcast(Control::PRELUDE);
      typeChecking();
    });
    // Placed after the guarded call, so the file is removed for rejected scripts as well as for
    // accepted ones.
    unlink(path);
    setCurrentFile(nullptr);
    failed = report;
  }

  std::string failed;
};

TEST_P(ScriptTyping, TypesOrReport) {
  const Case& c = GetParam();
  // The toggles have to be set before load, which runs the type checker. Letters can be combined,
  // and the empty default changes nothing.
  for (const char* o = c.options; *o; o++) {
    if (*o == 'i') toggles.fromIntegerLits = 1;
    if (*o == 'u') toggles.catchAmbiguous = 1;
    if (*o == '1') toggles.overloadSingleton = 0;
  }
  load(std::string(c.script) + base);
  std::string result = c.result;
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  if (result.rfind("ERROR", 0) == 0) {
    // The progress line is closed by the report.
    EXPECT_EQ(failed.substr(failed.find("ERROR")), result);
    return;
  }
  // Stops the test on an unexpected report, since comparing types after a rejected script would
  // only add noise.
  ASSERT_EQ(failed, "");
  std::string got;
  // Rebuilds the expected text from the names it mentions. For "n :: Int\nsucc :: Int -> Int\n"
  // the first newline is at 8, so the line is "n :: Int", the name is "n" and the next round
  // starts at 9.
  for (std::size_t from = 0; from < result.size();) {
    std::size_t end = result.find('\n', from);
    std::string line = result.substr(from, end - from);
    std::string n = line.substr(0, line.find(" :: "));
    // A name that was not entered prints as "?", which shows up as a mismatch and avoids reading
    // the entry of NIL.
    Cell nm = findName(findText(n.c_str()));
    got += n + " :: " + (nm == NIL ? "?" : show(name(nm).type)) + "\n";
    from = end + 1;
  }
  EXPECT_EQ(got, result);
}

const Case cases[] = {
    {"Functions",
     "f x = (x <= x) && (x == x)\n"
     "g x y = if x == y then h x else False\n"
     "h x = g x x\n"
     "twice f x = f (f x)\n"
     "w = twice not True\n"
     "k :: Eq a => a -> Bool\n"
     "k x = x == x\n"
     "z = let y = x == True where x = False in y\n"
     "q | True == False = False\n"
     "  | True = True\n",
     "f :: Ord a => a -> Bool\ng :: Eq a => a -> a -> Bool\nh :: Eq a => a -> Bool\n"
     "twice :: (a -> a) -> a -> a\nw :: Bool\nk :: Eq a => a -> Bool\nz :: Bool\nq :: Bool\n"},
    {"Comprehensions",
     "pairs = [(x, y) | x <- [True, False], y <- [True, False], x /= y]\n"
     "single x = [x]\n"
     "each m = [x | x <- m]\n"
     "some m = [x | x <- m, x]\n",
     "pairs :: [(Bool,Bool)]\nsingle :: Monad a => b -> a b\neach :: Monad a => a b -> a b\n"
     "some :: Monad0 a => a Bool -> a Bool\n"},
    {"ComprehensionsWithoutSingletons", "single x = [x]\npairs = [(x, x) | x <- [True]]\n",
     "single :: a -> [a]\npairs :: [(Bool,Bool)]\n", "1"},
    {"PatternBindings", "(a, b) = (True, [False, True])\n[c, d] = b\np@(e, ~f) = (b, a)\n",
     "a :: Bool\nb :: [Bool]\nc :: Bool\nd :: Bool\np :: ([Bool],Bool)\ne :: [Bool]\nf :: Bool\n"},
    {"PatternsAndLocals",
     "pre (n+1) = n\n"
     "half (2*n) = n\n"
     "swap p = case p of (x, y) | x == y -> p\n                     | True -> (y, x)\n"
     "both f = \\(x, y) -> (f x, f y) where g = f\n"
     "safe xs = let first (y:_) = y in first xs\n",
     "pre :: Int -> Int\nhalf :: Int -> Int\nswap :: Eq a => (a,a) -> (a,a)\n"
     "both :: (a -> b) -> (a,a) -> (b,b)\nsafe :: [a] -> a\n"},
    {"IntegerLiterals", "n = 1\nsucc x = x + 1\n", "n :: Int\nsucc :: Int -> Int\n"},
    {"OverloadedLiteralsWithSignature", "n :: Int\nn = 1 + 2\nsucc x = x + 1\n",
     "n :: Int\nsucc :: Num a => a -> a\n", "i"},
    {"UnresolvedTopLevel", "n = 1 + 2\n",
     "ERROR \"script\" (line 1): Unresolved top-level overloading\n*** Binding             : n\n"
     "*** Inferred type       : a\n*** Outstanding context : Num a\n\n",
     "i"},
    {"AmbiguousInferredType", "amb x = [x] == [x]\n",
     "ERROR \"script\" (line 1): Ambiguous type signature in inferred type\n"
     "*** ambiguous type : (Eq (a b), Monad a) => b -> Bool\n*** assigned to    : amb\n\n",
     "u"},
    {"AmbiguityAcceptedByDefault", "amb x = [x] == [x]\n", "amb :: (Eq (a b), Monad a) => b -> Bool\n"},
    {"TypeError", "x = if True then True else []\n",
     "ERROR \"script\" (line 1): Type error in conditional\n*** expression     : if True then True else []\n"
     "*** term           : []\n*** type           : [a]\n*** does not match : Bool\n\n"},
    {"SignatureTooGeneral", "m :: a -> a\nm x = True\n",
     "ERROR \"script\" (line 2): Declared type too general\n*** Expression    : m\n"
     "*** Declared type : a -> a\n*** Inferred type : Bool -> Bool\n\n"},
    {"OverloadedPatternBinding", "x :: Eq a => a\n(x, y) = (True, False)\n",
     "ERROR \"script\" (line 2): Explicit overloaded type for \"x\" not permitted in restricted binding\n"},
    {"OverlappingInstances", "class C a\ninstance C [a]\ninstance C [a]\n",
     "ERROR \"script\" (line 3): Overlapping instances for class \"C\"\n*** This instance   : C [a]\n"
     "*** Overlaps with   : C [a]\n*** Common instance : C [a]\n\n"},
    {"MemberLessGeneral", "class C a where\n  m :: a -> b -> b\ninstance C Bool where\n  m x y = True\n",
     "ERROR \"script\" (line 4): Declared type too general\n*** Expression    : m\n"
     "*** Declared type : C Bool => Bool -> a -> a\n*** Inferred type : C Bool => Bool -> Bool -> Bool\n\n"},
    {"MemberNeedsMore", "class C a where\n  m :: a -> Bool\ninstance C [a] where\n  m (x:_) = x == x\n",
     "ERROR \"script\" (line 4): Cannot derive instance in instance member binding\n"
     "*** Expression        : m\n*** Context           : C [a]\n*** Required instance : Eq a\n\n"},
    {"MemberUsesItsInstanceContext", "class C a where\n  m :: a -> Bool\ninstance Eq a => C [a] where\n  m (x:_) = x == x\n",
     "m :: C a => a -> Bool\n"},
    {"NoInstance", "data T = T\nt = T == T\n",
     "ERROR \"script\" (line 2): Cannot derive instance in binding group\n*** Expression        : t\n"
     "*** Required instance : Eq T\n\n"},
};
// Row names become part of the test names, as in Scripts/ScriptTyping.TypesOrReport/Functions, so
// GoogleTest requires them to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Scripts, ScriptTyping, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
