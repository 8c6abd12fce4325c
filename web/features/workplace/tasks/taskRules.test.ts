import { describe, expect, it } from 'vitest'
import { canChangeStatus, knownStatus, priorityLabel, statusLabel, tasksOfStatus, type StaffTask } from './taskRules'

const task = (over: Partial<StaffTask>): StaffTask => ({ id: 't', title: 'T', priority: 'medium', status: 'pending', ...over })

describe('task rules', () => {
  it.each([
    ['manager, not assignee', task({ assignedToId: 'u2' }), 'u1', true, true],
    ['assignee without manage_tasks', task({ assignedToId: 'u1' }), 'u1', false, true],
    ['neither', task({ assignedToId: 'u2' }), 'u1', false, false],
    ['unassigned task, not a manager', task({ assignedToId: null }), 'u1', false, false],
    ['no user id never matches an unassigned task', task({}), undefined, false, false],
    ['completed, manager', task({ status: 'completed', assignedToId: 'u1' }), 'u1', true, false],
    ['completed, assignee', task({ status: 'completed', assignedToId: 'u1' }), 'u1', false, false],
    ['in progress, assignee', task({ status: 'in_progress', assignedToId: 'u1' }), 'u1', false, true],
  ])('status select: %s', (_, t, userId, manages, expected) => {
    expect(canChangeStatus(t, userId, manages)).toBe(expected)
  })

  it('an unknown status reads as pending, in labels and in the chips', () => {
    expect(knownStatus('archived')).toBe('pending')
    expect(statusLabel('archived')).toBe('Pending')
    expect(statusLabel('in_progress')).toBe('In Progress')
    const list = [task({ id: 'a', status: 'archived' as StaffTask['status'] }), task({ id: 'b', status: 'completed' })]
    expect(tasksOfStatus(list, 'pending').map((t) => t.id)).toEqual(['a'])
    expect(tasksOfStatus(list, 'all').map((t) => t.id)).toEqual(['a', 'b'])
  })

  it('the priority shows as its value, capitalised', () => {
    expect(priorityLabel('high')).toBe('High')
    expect(priorityLabel(undefined)).toBe('Medium')
  })
})
