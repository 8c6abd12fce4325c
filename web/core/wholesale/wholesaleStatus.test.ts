import { describe, expect, it } from 'vitest'
import { statusLabel } from './wholesaleStatus'

describe('statusLabel', () => {
  it.each([
    ['out_for_delivery', 'Out for Delivery'],
    ['delivered', 'Delivered'],
    ['pending', 'Pending'],
    // a status the pages do not know reads as words, never as its code
    ['on_hold', 'On hold'],
    ['', ''],
  ])('%j reads %j', (status, label) => {
    expect(statusLabel(status)).toBe(label)
  })
})
