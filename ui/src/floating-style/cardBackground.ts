import type { FloatingStyle } from './floatingStyle';

function rgba(hexColour: string, alpha: number): string {
  const channel = (offset: number) => parseInt(hexColour.slice(offset, offset + 2), 16);
  return `rgba(${channel(1)}, ${channel(3)}, ${channel(5)}, ${alpha})`;
}

/** The CSS background of the card: transparent, a flat colour or a 135-degree gradient. */
export function floatingCardBackground(style: FloatingStyle): string {
  if (style.backgroundMode === 'transparent') return 'transparent';
  const alpha = Math.min(1, Math.max(0, style.backgroundOpacity / 100));
  const start = rgba(style.backgroundStart, alpha);
  if (style.backgroundMode === 'solid') return start;
  return `linear-gradient(135deg, ${start}, ${rgba(style.backgroundEnd, alpha)})`;
}
