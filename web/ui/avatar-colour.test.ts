import { describe, expect, it } from 'vitest'
import { avatarColour, avatarColours, initials } from './avatar-colour'

describe('avatarColour', () => {
  it.each([
    // h by hand: "a" = 97 → 97 mod 6 = 1; "ab" = 97×31+98 = 3105 → 3; "" → 0
    ['', 0],
    ['a', 1],
    ['ab', 3],
    ['b', 98 % 6],
  ])('%j picks entry %i', (id, index) => {
    expect(avatarColour(id)).toBe(avatarColours[index])
  })

  it('wraps h to an unsigned 32-bit integer on long ids', () => {
    const id = 'clx9f2k0e0001ab12cd34ef56'
    let h = 0n
    for (const ch of id) h = (h * 31n + BigInt(ch.charCodeAt(0))) % 2n ** 32n
    expect(avatarColour(id)).toBe(avatarColours[Number(h % 6n)])
  })
})

describe('initials', () => {
  it.each([
    ['Ann Able', 'AA'],
    ['  maria  de la cruz ', 'MD'],
    ['Cher', 'C'],
    ['', ''],
  ])('%j → %j', (name, expected) => expect(initials(name)).toBe(expected))
})
