// Team chat's dialogs: a new direct chat with a co-worker and a new group.
import * as React from 'react'
import { toast } from 'sonner'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { MultiSelect } from '@ui/multi-select'
import { ChatAvatar } from './ChatAvatar'
import { matchesPerson, type DirectoryEntry } from './chatModel'

export function NewChatDialog({
  open,
  onOpenChange,
  directory,
  isOnline,
  onChoose,
}: {
  open: boolean
  onOpenChange: (open: boolean) => void
  directory: DirectoryEntry[]
  isOnline: (id: string) => boolean
  onChoose: (person: DirectoryEntry) => void
}) {
  const [search, setSearch] = React.useState('')
  React.useEffect(() => {
    if (open) setSearch('')
  }, [open])
  const people = directory.filter((p) => matchesPerson(p, search))
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>New Chat</DialogTitle>
        </DialogHeader>
        <Input placeholder="Search co-workers..." value={search} onChange={(e) => setSearch(e.target.value)} aria-label="Search co-workers" />
        <ul className="max-h-80 space-y-1 overflow-y-auto" aria-label="Co-workers">
          {people.length === 0 && <li className="py-6 text-center text-sm text-muted-foreground">No co-workers found.</li>}
          {people.map((person) => (
            <li key={person.id}>
              <button
                type="button"
                onClick={() => onChoose(person)}
                className="flex w-full items-center gap-3 rounded-md px-2 py-2 text-left hover:bg-muted"
              >
                <ChatAvatar colourKey={person.id} name={person.fullName} picture={person.avatarUrl} online={isOnline(person.id)} />
                <span className="min-w-0">
                  <span className="block truncate text-sm font-medium">{person.fullName}</span>
                  <span className="block truncate text-xs text-muted-foreground">
                    {person.designation || (person.isAdmin ? 'Admin' : 'Staff')}
                  </span>
                </span>
              </button>
            </li>
          ))}
        </ul>
      </DialogContent>
    </Dialog>
  )
}

export function NewGroupDialog({
  open,
  onOpenChange,
  directory,
  onCreate,
}: {
  open: boolean
  onOpenChange: (open: boolean) => void
  directory: DirectoryEntry[]
  onCreate: (name: string, members: DirectoryEntry[]) => Promise<void>
}) {
  const [name, setName] = React.useState('')
  const [memberIds, setMemberIds] = React.useState<string[]>([])
  const [saving, setSaving] = React.useState(false)
  React.useEffect(() => {
    if (!open) return
    setName('')
    setMemberIds([])
  }, [open])

  const create = async () => {
    if (!name.trim()) return void toast.error('Group name is required')
    if (memberIds.length === 0) return void toast.error('Add at least one member')
    setSaving(true)
    try {
      await onCreate(name, directory.filter((p) => memberIds.includes(p.id)))
      onOpenChange(false)
    } catch (error) {
      toast.error(error instanceof Error && error.message ? error.message : 'Failed to create group')
    } finally {
      setSaving(false)
    }
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>New Group Chat</DialogTitle>
        </DialogHeader>
        <div className="space-y-4">
          <div className="space-y-2">
            <Label htmlFor="group-name">Group Name *</Label>
            <Input id="group-name" placeholder="e.g. Marketing Team" value={name} onChange={(e) => setName(e.target.value)} />
          </div>
          <div className="space-y-2">
            <Label>Members *</Label>
            <MultiSelect
              options={directory.map((p) => ({ value: p.id, label: p.fullName }))}
              selected={memberIds}
              onChange={setMemberIds}
              placeholder="Select co-workers..."
            />
          </div>
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={() => onOpenChange(false)} disabled={saving}>
            Cancel
          </Button>
          <Button onClick={create} disabled={saving}>
            Create Group
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
