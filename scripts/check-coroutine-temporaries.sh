#!/usr/bin/env bash
# Checks that no co_await expression of the panel's coroutines builds a lambda or a braced
# temporary. g++ 12 (the product's compiler) destroys such a temporary twice when it is made inside
# the expression a coroutine awaits: the captures of `co_await attempt([client] { ... })` or the
# fields of `co_await exchange(Request{...})` are released twice, which corrupts the heap or ends a
# chain of steps early. Clang is not affected, so only this check and the dev preset see it. The
# sound form makes the awaited task (or future) in a statement of its own first:
#
#   QCoro::Task<Reply> asking = exchange(Request{...});
#   const Reply reply = co_await asking;
#
# Prints each offending expression as "<file>:<line>: <expression>" and exits 1 when there is one.
#
#   scripts/check-coroutine-temporaries.sh [source root]     (default: the checkout this script lies in)
set -euo pipefail

root=${1:-"$(dirname "$0")/.."}
cd "$root"

# The folders whose code awaits on the GUI thread (QCoro), with their tests and tools.
folders=(Orvin2PanelUI OrvinEditorEngine/Views VardaAAXPanelKit/AAXPanelClient tools/PanelProbe tests/Orvin2PanelUI tests/OrvinEditorEngine tests/VardaAAXPanelKit)

found=0
while IFS= read -r -d '' file; do
  if ! perl -0777 -ne '
    my $text = $_;
    # Blank out comments and literals, keeping the line breaks so that line numbers stay right.
    $text =~ s{//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|'"'"'(?:\\.|[^'"'"'\\\n])*'"'"'}{ my $m = $&; $m =~ s/[^\n]/ /g; $m }gse;
    my $bad = 0;
    while ($text =~ /\bco_await\b/g) {
      my $start = pos($text);
      my ($depth, $i, $expr) = (0, $start, "");
      for (; $i < length($text); ++$i) {
        my $c = substr($text, $i, 1);
        if ($c eq "(" || $c eq "[") { ++$depth; }
        elsif ($c eq ")" || $c eq "]") { last if $depth == 0; --$depth; }
        elsif ($c eq ";" && $depth == 0) { last; }
        elsif ($c eq "{" && $depth == 0) { last; }
        $expr .= $c;
      }
      # A lambda: an introducer where a value starts, then its parameters or body. A brace: any
      # braced initialiser inside the awaited call.
      if ($expr =~ /(?:^|[(,=\s])\[[^\[\]]*\]\s*(?:\(|\{|mutable)/ || $expr =~ /\{/) {
        my $line = 1 + (substr($text, 0, $start) =~ tr/\n//);
        (my $shown = $expr) =~ s/\s+/ /g;
        print "$ARGV:$line: co_await$shown\n";
        $bad = 1;
      }
    }
    exit $bad;
  ' "$file"; then
    found=1
  fi
done < <(find "${folders[@]}" \( -name '*.cpp' -o -name '*.h' \) -print0 2>/dev/null | sort -z)
exit $found
