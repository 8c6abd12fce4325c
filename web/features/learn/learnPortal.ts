// The portal a learn page sits under, read from its address.
import type { Portal } from './learnRules'

export const portalOf = (pathname: string): Portal => (pathname.startsWith('/super-admin') ? '/super-admin' : '/admin')

/** The request path of one stored guide; the key is encoded, whatever the address held. */
export const storedGuidePath = (portal: Portal, key: string) => `${portal}/learn-guides/${encodeURIComponent(key)}`
