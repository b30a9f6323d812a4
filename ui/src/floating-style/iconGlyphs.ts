import { Activity, Circle, HeartPulse, Zap, type LucideIcon } from 'lucide-react';
import type { IconStyle } from './floatingStyle';

/** The line drawing for each icon style the card can show. */
export const ICON_GLYPHS: Readonly<Record<Exclude<IconStyle, 'none'>, LucideIcon>> = {
  heart: HeartPulse,
  activity: Activity,
  bolt: Zap,
  dot: Circle,
};
