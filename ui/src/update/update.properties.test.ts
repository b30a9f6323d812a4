import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { chooseDownloadUrl } from './downloadLink';
import { compareVersions } from './compareVersions';

/** Dotted decimal versions; some parts are far longer than a number holds (past 1e308). */
const part = fc.oneof(fc.stringMatching(/^\d{1,12}$/), fc.stringMatching(/^\d{309,400}$/));
const longParts = fc.array(part, { minLength: 1, maxLength: 6 });
const version = longParts.map((parts) => parts.join('.'));
const anyText = fc.string({ unit: 'binary', maxLength: 80 });

/** The value of a part as the comparison reads it: its leading digits, none being 0. */
const partValue = (part: string) => BigInt(/^\d*/.exec(part)![0] || '0');

describe('compareVersions', () => {
  it('finds every version, and every text, equal to itself', () => {
    fc.assert(fc.property(fc.oneof(version, anyText), (v) => compareVersions(v, v) === 0));
  });

  it('answers the opposite when the two are swapped', () => {
    fc.assert(
      fc.property(fc.oneof(version, anyText), fc.oneof(version, anyText), (a, b) => {
        expect(compareVersions(a, b)).toBe(-compareVersions(b, a) || 0);
      }),
    );
  });

  it('orders versions by their parts as whole numbers, missing parts being 0', () => {
    fc.assert(
      fc.property(longParts, longParts, (a, b) => {
        const length = Math.max(a.length, b.length);
        let expected = 0;
        for (let i = 0; i < length && expected === 0; i++) {
          const [left, right] = [partValue(a[i] ?? '0'), partValue(b[i] ?? '0')];
          expected = left === right ? 0 : left > right ? 1 : -1;
        }
        expect(compareVersions(a.join('.'), b.join('.'))).toBe(expected);
      }),
    );
  });

  it('ignores trailing zero parts', () => {
    fc.assert(fc.property(version, fc.nat(4), (v, zeros) => {
      expect(compareVersions(v + '.0'.repeat(zeros), v)).toBe(0);
    }));
  });
});

describe('the download choice', () => {
  const link = fc.oneof(fc.webUrl({ validSchemes: ['https', 'http', 'ftp', 'file'] }), anyText);
  const downloads = fc.oneof(
    fc.record({ windows: fc.oneof(link, fc.anything()), mac: fc.oneof(link, fc.anything()) },
      { requiredKeys: [] }),
    fc.anything(),
  );
  const base = fc.oneof(fc.webUrl({ validSchemes: ['https', 'http'] }),
    fc.constant('https://updates.example.test/latest.json'));

  it('never throws and offers nothing but a complete HTTPS address', () => {
    fc.assert(
      fc.property(downloads, anyText, base, (given, userAgent, manifest) => {
        const chosen = chooseDownloadUrl(given, userAgent, manifest);
        if (chosen === undefined) return;
        expect(new URL(chosen).protocol).toBe('https:');
        expect(new URL(chosen).href).toBe(chosen);
      }),
    );
  });
});
