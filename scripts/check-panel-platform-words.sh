#!/usr/bin/env bash
# Checks that no text the panel shows names the Mac or its places, or writes keys in the Mac's
# glyphs: on Linux the panel says "the file manager" and "this computer", and shows keys as
# "Ctrl+Alt+C" and "Shift-click". The texts are the string literals of the panel's views and of
# the C++ that gives them their texts, with comments and log lines left out (a log may name a key
# as it likes). Stored key combinations are numbers and are not read here.
#
# Prints each offending text as "<file>:<line>: <text>" and exits 1 when there is one.
#
#   scripts/check-panel-platform-words.sh [source root]     (default: the checkout this script lies in)
set -euo pipefail

root=${1:-"$(dirname "$0")/.."}
cd "$root"

folders=(Orvin2PanelUI OrvinEditorEngine/Views OrvinEditorEngine/Models)

found=0
while IFS= read -r -d '' file; do
  if ! perl -0777 -CSD -ne '
    my $text = $_;
    # Comments blanked, keeping the line breaks so that line numbers stay right.
    $text =~ s{//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"}{ my $m = $&; if ($m =~ m{^/}) { $m =~ s/[^\n]/ /g; } $m }gse;
    my $bad = 0;
    my $line = 0;
    for my $row (split /\n/, $text, -1) {
      ++$line;
      # Log lines and the debugging dumps are no view text.
      next if $row =~ /\b(?:Log|log|[a-z]+Log|selDump|qDebug|qWarning|console)\b\s*[\.(:]/ ||
              $row =~ /\.(?:notice|debug|info|error|warning|fault)\(/;
      while ($row =~ /"((?:\\.|[^"\\])*)"/g) {
        my $literal = $1;
        if ($literal =~ /\bFinder\b|\bMacs?\b|\x{2318}|\x{2325}|\x{2303}|\x{21E7}|\\u(?:2318|2325|2303|21[Ee]7)/) {
          print "$ARGV:$line: \"$literal\"\n";
          $bad = 1;
        }
      }
    }
    exit $bad;
  ' "$file"; then
    found=1
  fi
done < <(find "${folders[@]}" -type f \( -name '*.qml' -o -name '*.cpp' -o -name '*.h' -o -name '*.js' \) -print0)

exit "$found"
