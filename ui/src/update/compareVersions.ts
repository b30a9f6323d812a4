/** Leading decimal digits of a version part; "3-beta" reads 3, "V2" reads 0. */
function partNumber(part: string): number {
  const digits = /^\d*/.exec(part)![0];
  return digits === '' ? 0 : Number.parseInt(digits, 10);
}

/** 1 when a is newer than b, -1 when older, 0 when equal; missing parts count as 0. */
export function compareVersions(a: string, b: string): 1 | -1 | 0 {
  const left = a.split('.').map(partNumber);
  const right = b.split('.').map(partNumber);
  for (let i = 0; i < Math.max(left.length, right.length); i++) {
    const difference = (left[i] ?? 0) - (right[i] ?? 0);
    if (difference !== 0) return difference > 0 ? 1 : -1;
  }
  return 0;
}
