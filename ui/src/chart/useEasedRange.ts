import { useState } from 'react';
import type { HeartRateSample } from '../native/records';
import { INITIAL_RANGE, easeRange, type BpmRange } from './chartGeometry';

interface EasedRange {
  /** The sample list the range last moved for. */
  samples: readonly HeartRateSample[] | null;
  range: BpmRange;
}

/**
 * The displayed range, moved once per change of the sample list. Worked out while drawing, so a
 * new sample costs one render, not two.
 */
export function useEasedRange(samples: readonly HeartRateSample[]): BpmRange {
  const [eased, setEased] = useState<EasedRange>({ samples: null, range: INITIAL_RANGE });
  if (eased.samples === samples) return eased.range;
  const range = easeRange(eased.range, samples);
  setEased({ samples, range });
  return range;
}
