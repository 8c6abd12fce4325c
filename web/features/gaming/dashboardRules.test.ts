import { describe, expect, it } from 'vitest'
import { barHeights, loungePanelOf, monthDay, ringSlices, RING_COLOURS, snookerElapsedText } from './dashboardRules'

describe('the arcade week and its ring', () => {
  it('draws 0, 50 and 100 as bars of 4, 95 and 190 pixels; an empty week at the floor', () => {
    expect(barHeights([{ revenue: 0 }, { revenue: 50 }, { revenue: 100 }])).toEqual([4, 95, 190])
    expect(barHeights([{ revenue: 0 }, { revenue: 0 }])).toEqual([4, 4])
    expect(barHeights([{ revenue: 0.5 }])).toEqual([95]) // the best day counts as at least 1
    expect(monthDay('2027-01-15')).toBe('01-15')
  })

  it('splits 300 and 100 into 75 % and 25 % in the first two colours; a total of 0 has no slices', () => {
    const slices = ringSlices([
      { name: 'Hourly', revenue: 300 },
      { name: 'Free play', revenue: 100 },
    ])
    expect(slices.map((s) => [s.name, s.percent, s.colour, s.from])).toEqual([
      ['Hourly', 75, RING_COLOURS[0], 0],
      ['Free play', 25, RING_COLOURS[1], 75],
    ])
    expect(ringSlices([{ name: 'x', revenue: 0 }])).toEqual([])
  })
})

describe('the snooker elapsed time', () => {
  it.each([
    [59, '0m'],
    [61, '1m'],
    [3599, '59m'],
    [3600, '1h 0m'],
    [3900, '1h 5m'],
  ])('%i s: %s', (seconds, text) => expect(snookerElapsedText(seconds)).toBe(text))
})

describe('the owner dashboard lounge panel', () => {
  it.each([
    [['manage_gaming_sessions'], 'snooker', 'snooker'],
    [['manage_gaming_sessions'], 'arcade', 'arcade'],
    [[], 'arcade', null],
    [['manage_gaming_tickets'], 'snooker', null],
    [['manage_gaming_sessions'], 'pos', null],
    [undefined, 'snooker', null],
  ])('codes %j with dashboard %s: %s', (codes, primaryDashboard, panel) => {
    expect(loungePanelOf({ businessPermissionCodes: codes, primaryDashboard })).toBe(panel)
  })
})
