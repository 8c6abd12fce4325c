// Places in the core layouts that the app fills with components of the areas (core imports no area).
import type { ComponentType } from 'react'

export interface LayoutSlots {
  /** Drawn beside the public pages while nobody is signed in. */
  publicWidget?: ComponentType
  /** Drawn in the frame of every portal page. */
  shellWidget?: ComponentType
  /** The count beside the menu's "Chat Support" entry. */
  chatSupportBadge?: ComponentType<{ collapsed: boolean }>
}

const slots: LayoutSlots = {}

/** The app fills the slots once, at start-up. */
export function fillLayoutSlots(next: LayoutSlots): void {
  Object.assign(slots, next)
}

export function layoutSlot<K extends keyof LayoutSlots>(key: K): LayoutSlots[K] {
  return slots[key]
}
