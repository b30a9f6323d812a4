import { useRef } from 'react';
import { useStoreValue } from '../../store/useStoreValue';
import type { MonitorLink } from './monitorLink';
import { useValueNudge } from './useValueNudge';

/** The live number: the one part of the readout that a new sample redraws. */
export function HeroValue({ link }: { link: MonitorLink }) {
  const bpm = useStoreValue(link, (s) => s.currentSample?.bpm);
  const valueRef = useRef<HTMLSpanElement>(null);
  useValueNudge(valueRef, bpm);
  return (
    // One name with the unit, read on demand: announcing every sample would drown the user.
    <div className="hero-value-line" role="img" aria-label={`${bpm ?? '--'} BPM`}>
      <span className="hero-value" ref={valueRef}>
        {bpm ?? '--'}
      </span>
      <span className="hero-unit">BPM</span>
    </div>
  );
}
