/** Leading decimal digits of a version part without leading zeros; "3-beta" reads "3", "V2" "". */
function partDigits(part: string): string {
  return /^\d*/.exec(part)![0].replace(/^0+/, '');
}

/**
 * Two parts as whole numbers of any length, digit by digit: a manifest's part may be longer than
 * a number holds, and such a part read as a number would equal nothing, not even itself.
 */
function compareParts(a: string, b: string): 1 | -1 | 0 {
  if (a.length !== b.length) return a.length > b.length ? 1 : -1;
  if (a === b) return 0;
  return a > b ? 1 : -1;
}

/** 1 when a is newer than b, -1 when older, 0 when equal; missing parts count as 0. */
export function compareVersions(a: string, b: string): 1 | -1 | 0 {
  const left = a.split('.').map(partDigits);
  const right = b.split('.').map(partDigits);
  for (let i = 0; i < Math.max(left.length, right.length); i++) {
    const order = compareParts(left[i] ?? '', right[i] ?? '');
    if (order !== 0) return order;
  }
  return 0;
}
