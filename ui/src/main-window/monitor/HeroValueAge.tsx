import { staleAgeText } from '../../store/staleValue';
import { useStaleAge } from '../../store/useStaleAge';
import { useStoreValue } from '../../store/useStoreValue';
import type { MonitorLink } from './monitorLink';

/**
 * How old the kept value is once the sensor has fallen silent on a live link; nothing while it is
 * fresh. A part of its own, so that a sample that leaves the number as it was redraws no number.
 */
export function HeroValueAge({ link }: { link: MonitorLink }) {
  const arrivedAt = useStoreValue(link, (s) => (s.isLive ? s.sampleArrivedAt : null));
  const age = useStaleAge(arrivedAt);
  if (age === null) return null;
  return <span className="hero-value-age">{staleAgeText(age)}</span>;
}
