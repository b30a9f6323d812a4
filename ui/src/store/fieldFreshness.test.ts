import { describe, expect, it } from 'vitest';
import { FieldFreshness } from './fieldFreshness';

type Field = 'sample' | 'connection';

describe('the freshness rule', () => {
  // Writes before the question, writes after it, the fields the answer would write.
  it.each<[string, boolean, Field[], Field[], Field[]]>([
    ['nothing was written', true, [], [], ['sample']],
    ['the field was written only before the question', true, ['sample', 'sample'], [], ['sample']],
    ['the field was written after the question', false, [], ['sample'], ['sample']],
    ['it was written before and again after', false, ['sample'], ['sample'], ['sample']],
    ['only another field was written after', true, [], ['connection'], ['sample']],
    ['one of its fields was written after', false, [], ['connection'], ['sample', 'connection']],
  ])('when %s, the answer may write: %s', (_, allowed, before, after, answered) => {
    const freshness = new FieldFreshness<Field>();
    freshness.wrote(before);
    const unwrittenSince = freshness.ask();
    freshness.wrote(after);
    expect(unwrittenSince(...answered)).toBe(allowed);
  });

  it('judges each question by its own moment', () => {
    const freshness = new FieldFreshness<Field>();
    const first = freshness.ask();
    freshness.wrote(['sample']);
    const second = freshness.ask();
    expect(first('sample')).toBe(false);
    expect(second('sample')).toBe(true);
  });
});
