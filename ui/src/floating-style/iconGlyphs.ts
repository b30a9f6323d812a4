import Activity from 'lucide-react/icons/activity';
import Circle from 'lucide-react/icons/circle';
import HeartPulse from 'lucide-react/icons/heart-pulse';
import Zap from 'lucide-react/icons/zap';
import type { LucideIcon } from 'lucide-react';
import type { IconStyle } from './floatingStyle';

/** The line drawing for each icon style the card can show. */
export const ICON_GLYPHS: Readonly<Record<Exclude<IconStyle, 'none'>, LucideIcon>> = {
  heart: HeartPulse,
  activity: Activity,
  bolt: Zap,
  dot: Circle,
};
