/** The manifest's `downloads` key for the platform the user agent names. */
export function platformKey(userAgent: string): 'windows' | 'linux' | 'mac' {
  const agent = userAgent.toLowerCase();
  if (agent.includes('windows')) return 'windows';
  return agent.includes('linux') ? 'linux' : 'mac';
}
